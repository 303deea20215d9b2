#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers into build-asan/ and
# runs the whole test suite there: the engine tests, then the module's Python tests with the
# sanitizer runtime preloaded into the interpreter.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
BUILD_DIR="$build" "$root/scripts/build.sh" -DDRAVONE_SANITIZE=ON
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
# RDKit is built without frame pointers: only the slow unwinder sees through its frames to the
# leak suppressions.
export ASAN_OPTIONS=fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
(cd "$build" && ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=1 ctest --output-on-failure --timeout 1800) || status=1
# The interpreter itself keeps memory until exit; leaks are judged by the engine tests above.
ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD="$(g++ -print-file-name=libasan.so)" DRAVONE_MODULE_DIR="$build" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python" || status=1
exit $status
