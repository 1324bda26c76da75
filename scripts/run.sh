#!/usr/bin/env bash
# The README's run command. Today it installs, builds and runs the test suite
# of what exists; the budget program itself comes with its start-up.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
echo "Le programme Quillmar n'existe pas encore : cette commande construit la bibliothèque et lance ses tests."
exec "$here/scripts/test.sh"
