#!/usr/bin/env bash
# Configures and builds the engine, the Python module and the tests into build/ (or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root # lets checkouts in other folders share cached objects
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" "${generator[@]}" "${launcher[@]}" -DPython_EXECUTABLE=/usr/bin/python3 "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
