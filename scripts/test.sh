#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the engine's GoogleTest programs under
# CTest, then the Python tests of the module under pytest. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
status=0
(cd "$build" && ctest --output-on-failure --timeout 900) || status=1
DRAVONE_MODULE_DIR="$build" /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python" || status=1
exit $status
