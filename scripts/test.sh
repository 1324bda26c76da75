#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, starts a private
# MariaDB and a private Firebird, runs every test executable in parallel under a
# D-Bus session bus, stops both servers and ends with CTest's summary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${VEK_BUILD_DIR:-$here/build}"

db_started="" fb_started=""
stop_servers() {
  if [ -n "$db_started" ]; then vek_db_stop "$build/test-mariadb"; fi
  if [ -n "$fb_started" ]; then vek_fb_stop "$build/test-firebird"; fi
}
trap stop_servers EXIT
if [ -x "$here/scripts/db.sh" ]; then
  # shellcheck source=/dev/null
  source "$here/scripts/db.sh"
  vek_db_start "$build/test-mariadb"
  db_started=1
fi
if [ -x "$here/scripts/firebird.sh" ]; then
  # shellcheck source=/dev/null
  source "$here/scripts/firebird.sh"
  vek_fb_start "$build/test-firebird"
  fb_started=1
fi

cd "$build"
dbus-run-session -- ctest --output-on-failure -j"${VEK_TEST_JOBS:-$(nproc)}" "$@"
