#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
# Works as root or through sudo; does nothing when everything is there.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libgl1-mesa-dri libegl1 libegl-mesa0
  libpng-dev libjpeg62-turbo-dev libgif-dev
  libvorbis-dev libfluidsynth-dev timgm6mb-soundfont libsdl2-mixer-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  fonts-dejavu-core  # the font pages take the few characters IPA Gothic lacks (such as U+2211) from it
  libglm-dev
  googletest libgtest-dev
  xvfb xauth xdotool
)
if [ "${1:-}" = "--test" ]; then
  # the fuzz targets are built with clang's libFuzzer; the field editor's end-to-end scripts send
  # their input through XTest from Python
  PACKAGES+=(clang libclang-rt-14-dev python3 libxtst6)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: missing packages (${missing[*]}) and neither root nor sudo" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
