#!/usr/bin/env bash
# Installs every system package the project needs to build, run, test and
# take screenshots. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang-format
  # the check of the documents' links
  python3
  # program
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's own dialogs and buttons in Czech (qtbase_cs.qm)
  qt6-translations-l10n
  libcurl4-openssl-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev libexif-dev
  # phone photos: HEIC/HEIF and AVIF (libheif brings its HEVC and AV1 decoders),
  # WebP, and their colour profiles
  libheif-dev libwebp-dev liblcms2-dev
  # the texts a photo carries (EXIF, IPTC, XMP); exiftool writes the tests' photos
  libexiv2-dev libimage-exiftool-perl
  libsodium-dev
  # the content hash that finds a photo sent before (XXH3)
  libxxhash-dev
  # the desktop's keyring (Secret Service, KWallet) for the key of the remembered passwords
  qtkeychain-qt6-dev
  # desktop integration: checking desktop entries, the user-dirs lookup, the
  # desktop's own launcher, and the Debian package with Debian's checker and
  # the software-centre description's validator
  desktop-file-utils xdg-user-dirs libglib2.0-bin dpkg-dev file lintian appstream
  # the desktop's message bus: a bus of their own for the tests of the
  # sleep lock, notifications, taskbar progress and the one program per session
  dbus-daemon
  # Wayland: Qt's plugin for it and a compositor that runs without a screen
  qt6-wayland weston
  # local service
  libmicrohttpd-dev libsqlite3-dev
  # fonts with Czech letters for the windows (Liberation Sans keeps the designed widths)
  fonts-dejavu-core fonts-liberation2
  # headless windows for tests and screenshots; xwininfo finds the window;
  # XTest sends keys and clicks through the X server in the keyboard tests
  xvfb xauth x11-utils libxtst-dev
  # benchmarks and their peers; djpeg's 1/8-scale decode is the floor of adding photos
  libbenchmark-dev libvips-tools imagemagick wrk libjpeg-turbo-progs
  # the HEIF library's own tools: the peer of the HEIC benchmark, and its encoder
  libheif-examples
  # browser check of the local service
  chromium
)

# One dpkg query for all of them: start.sh runs this at every start.
declare -A installed=()
while read -r name state; do
  [ "$state" = "installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All system packages are installed."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
