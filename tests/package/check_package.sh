#!/usr/bin/env bash
# Installs the program into a temporary prefix and builds its Debian package,
# then checks what each holds.
#
#   check_package.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

icons=()
for size in 16 32 48 64 128 256; do
  icons+=("share/icons/hicolor/${size}x${size}/apps/snimora-nahravac.png")
done

# --- cmake --install ------------------------------------------------------
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for file in bin/snimora-nahravac share/applications/snimora-nahravac.desktop "${icons[@]}"; do
  [ -f "$work/prefix/$file" ] || fail "cmake --install did not install $file"
done
desktop-file-validate "$work/prefix/share/applications/snimora-nahravac.desktop" ||
  fail "the installed desktop entry is not valid"
"$work/prefix/bin/snimora-nahravac" --version | grep -q '^Snimora nahrávač [0-9.]*$' ||
  fail "the installed program does not answer --version"

# --- cpack -G DEB -----------------------------------------------------------
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(find "$work/package" -maxdepth 1 -name 'snimora-nahravac_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/snimora-nahravac usr/share/applications/snimora-nahravac.desktop \
  "${icons[@]/#/usr/}"; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package does not hold $file"
done

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# The libraries the program links, as Debian names their packages.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libcurl4 libjpeg62-turbo libpng16-16 \
  libtiff6 libgif7 libsodium23 libc6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library"
done
if grep -q -- '-dev\b' <<<"$depends"; then
  fail "Depends names a development package"
fi

# The program in the package runs.
dpkg-deb --extract "$deb" "$work/root"
"$work/root/usr/bin/snimora-nahravac" --version | grep -q '^Snimora nahrávač ' ||
  fail "the packaged program does not answer --version"
echo "package $(basename "$deb") is fine"
