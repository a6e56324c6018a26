#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those that
# are missing), then configures the project with CMake and Ninja.
#
#   scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
  libexpat1-dev zlib1g-dev libpcre2-dev libicu-dev libcairo2-dev
  libavahi-compat-libdnssd-dev avahi-daemon avahi-utils dbus
  python3 python3-ubjson jq
  clang libclang-rt-14-dev clang-format
  binutils iproute2 util-linux
  gettext libxml2-utils opensp w3c-sgml-lib docbook-xml unrtf
  locales
  libgtk-3-dev librsvg2-common libxtst-dev xvfb xdotool python3-gi gir1.2-gtk-3.0
  at-spi2-core gir1.2-atspi-2.0
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale, for the tests that numbers are written alike in every locale.
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
