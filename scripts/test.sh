#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, starts a private
# MariaDB, runs every test executable in parallel under a D-Bus session bus,
# stops the database and ends with CTest's summary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${VEK_BUILD_DIR:-$here/build}"

if [ -x "$here/scripts/db.sh" ]; then
  # shellcheck source=/dev/null
  source "$here/scripts/db.sh"
  vek_db_start "$build/test-mariadb"
  trap 'vek_db_stop "$build/test-mariadb"' EXIT
fi

cd "$build"
dbus-run-session -- ctest --output-on-failure -j"${VEK_TEST_JOBS:-$(nproc)}" "$@"
