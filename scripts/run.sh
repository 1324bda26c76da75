#!/usr/bin/env bash
# The README's run command. Today it installs, builds and runs the test suite
# of what exists; the budget program itself comes with its start-up.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
echo "Le programme Quillmar n'existe pas encore : cette commande construit la bibliothèque et lance ses tests."
# The program's database: the private server (port VEK_DB_PORT, 3306 by default)
# and the image under "ejrw8668" unless it already exists.
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
"$here/scripts/db.sh" setup
exec "$here/scripts/test.sh"
