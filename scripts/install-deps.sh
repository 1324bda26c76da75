#!/usr/bin/env bash
# Installs the Debian packages the family needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libqt6svg6
  libgtest-dev libgmock-dev
  mariadb-server mariadb-client
  firebird3.0-server firebird3.0-utils libqt6sql6-ibase
  dbus dbus-x11
  poppler-utils
  libzip-dev zip
  libsqlite3-dev
  libssl-dev
  fonts-dejavu-core fonts-liberation
  python3 python3-dbfread
  qt6-translations-l10n cups-client
  desktop-file-utils libglib2.0-bin
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Refresh the package lists first even when nothing is missing on a CI machine,
# as the lists of a fresh machine may be stale.
if [ "${#missing[@]}" -gt 0 ] || [ "${CI:-}" = "true" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
fi
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
