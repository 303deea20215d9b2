#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the example drawing script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
PYTHONPATH="$build${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3 "$root/examples/draw.py" "${1:-$root/out}"
