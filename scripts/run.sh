#!/usr/bin/env bash
# Sets Pellory up (packages, build) and starts it with the arguments given.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build" >&2
exec "$here/build/src/pellory" "$@"
