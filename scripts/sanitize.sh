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
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
# RDKit is built without frame pointers: only the slow unwinder sees through its frames to the
# leak suppressions. An allocation too large for the machine returns null, as malloc does
# without the sanitizer, so the tests of pictures too large to allocate run as they would.
asan=fast_unwind_on_malloc=0:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
status=0
(cd "$build" && ASAN_OPTIONS=$asan:detect_leaks=1 ctest --output-on-failure --timeout 1800 -E qt_host) || status=1
# The embedded interpreter keeps memory until exit, as the Python tests' interpreter does below;
# leaks are judged by the engine tests above.
(cd "$build" && ASAN_OPTIONS=$asan:detect_leaks=0 ctest --output-on-failure --timeout 1800 -R qt_host) || status=1
# The interpreter is not linked against the C++ runtime: preload it with the sanitizer so that
# the sanitizer finds the real exception machinery when RDKit throws.
preload="$(g++ -print-file-name=libasan.so):$(g++ -print-file-name=libstdc++.so.6)"
ASAN_OPTIONS=$asan:detect_leaks=0 LD_PRELOAD="$preload" DRAVONE_MODULE_DIR="$build" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python" || status=1
exit $status
