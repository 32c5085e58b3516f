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

metainfo=share/metainfo/cz.snimora.nahravac.metainfo.xml
documents=(share/man/man1/snimora-nahravac.1.gz share/doc/snimora-nahravac/copyright
  share/doc/snimora-nahravac/changelog.gz "$metainfo")

# --- cmake --install ------------------------------------------------------
# (tests/desktop starts what it installs as a GLib desktop would.)
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/snimora-nahravac share/applications/snimora-nahravac.desktop "${icons[@]}" \
  "${documents[@]}"; do
  [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
entry="$prefix/share/applications/snimora-nahravac.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
grep -qxF "Exec=$prefix/bin/snimora-nahravac %F" "$entry" ||
  fail "the installed entry does not name the installed program: $(grep '^Exec=' "$entry")"
version=$("$prefix/bin/snimora-nahravac" --version | sed -n 's/^Snimora nahrávač \([0-9.]*\)$/\1/p')
[ -n "$version" ] || fail "the installed program does not answer --version"

# The software centres' description, as their own validator reads it.
appstreamcli validate --no-net "$prefix/$metainfo" ||
  fail "appstreamcli finds fault with the metainfo"
grep -m 1 '<release ' "$prefix/$metainfo" | grep -qF "version=\"$version\"" ||
  fail "the metainfo's newest release is not $version"
man --warnings -l "$prefix/share/man/man1/snimora-nahravac.1.gz" 2>&1 >/dev/null |
  { ! grep .; } || fail "the manual page has faults"

# --- cpack -G DEB -----------------------------------------------------------
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(find "$work/package" -maxdepth 1 -name 'snimora-nahravac_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/snimora-nahravac usr/share/applications/snimora-nahravac.desktop \
  "${icons[@]/#/usr/}" "${documents[@]/#/usr/}"; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package does not hold $file"
done

contents_of() {
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$1"
}
grep -qxF "Exec=/usr/bin/snimora-nahravac %F" <(contents_of usr/share/applications/snimora-nahravac.desktop) ||
  fail "the package's entry does not name /usr/bin/snimora-nahravac"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package is not version $version"
changelog_version=$(contents_of usr/share/doc/snimora-nahravac/changelog.gz | gzip -d |
  sed -n '1s/^snimora-nahravac (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's newest entry is $changelog_version, not $version"

recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Recommends: $recommends"
for package in desktop-file-utils qt6-wayland libglib2.0-bin xdg-utils; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$recommends" || fail "Recommends lacks $package"
done

# Debian's own checker: no error and no warning (see SnimoraPackage.cmake for
# what it may still say at the levels below).
lintian_status=0
lintian_output=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
lintian_output=$(grep -v 'running with root privileges' <<<"$lintian_output" || true)
echo "lintian: ${lintian_output:-nothing to say}"
[ "$lintian_status" -eq 0 ] || fail "lintian finds fault with the package"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# The libraries the program links, as Debian names their packages.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libcurl4 libjpeg62-turbo libpng16-16 \
  libtiff6 libgif7 libheif1 libwebp7 libwebpdemux2 liblcms2-2 libsodium23 libxxhash0 libc6 qt6-qpa-plugins \
  qt6-translations-l10n; do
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
