#!/usr/bin/env bash
# Sets up a Debian machine for Tavolix, builds it, then runs the program, the tests, or makes
# its Debian package.
#   ./tavolix.sh run      build and start the program on its default data folder
#   ./tavolix.sh test     build and run every test, headless, then check the Debian package:
#                         lintian, install, start, remove (as root or with sudo)
#   ./tavolix.sh package  build tavolix_<version>_<arch>.deb here, for apt-get install
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n
          libgl-dev fontconfig fonts-dejavu-core fonts-liberation2 postgresql libqt6sql6-psql libpq-dev)
# What the package is made and checked with.
packaging=(dpkg-dev file lintian desktop-file-utils appstream man-db)

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

configure() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

build() {
  configure
  cmake --build build -j"$(nproc)"
}

# Builds the program and its packaged files only, then the .deb, moved to the repository's root.
package() {
  configure
  cmake --build build -j"$(nproc)" --target tavolix tavolix_packaging_files
  rm -f tavolix_*.deb
  (cd build && cpack -G DEB -B package)
  mv build/package/tavolix_*.deb .
  ls tavolix_*.deb
}

case "${1:-}" in
  run)     install_missing "${packages[@]}"; build; exec build/tavolix ;;
  test)    install_missing "${packages[@]}" "${packaging[@]}"; build
           # The private server of the tests goes away even when ctest is cut short.
           trap 'scripts/test-server.sh stop build/test-server' EXIT
           (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
           package
           packaging/check-package.sh tavolix_*.deb ;;
  package) install_missing "${packages[@]}" "${packaging[@]}"; package ;;
  *)       echo "usage: $0 run|test|package" >&2; exit 2 ;;
esac
