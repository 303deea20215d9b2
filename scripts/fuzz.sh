#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for the given number of
# seconds (default 60), starting from its seed corpus in fuzz/corpus/<target>. New inputs go to
# build-fuzz/corpus/<target>; a crash, leak or sanitizer report is written to
# build-fuzz/crashes/ and fails the run. Name targets after the seconds to run only those.
# Targets run side by side, one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
"$root/scripts/install-deps.sh"
CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" -DDRAVONE_FUZZ=ON
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in "$root"/fuzz/*_fuzzer.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
shared=$(cd "$root/.." && pwd)/shared/data

shared_seeds() {
  case "$1" in
    molblock_fuzzer | records_fuzzer) echo mol ;;
    rxn_fuzzer) echo rxn ;;
    cdxml_fuzzer | cdx_fuzzer | cdxml_limits_fuzzer) echo cdxml ;;
  esac
}

mkdir -p "$build/crashes"
# The reproducers of hostile cases, written afresh by a script rather than kept as copies.
/usr/bin/python3 "$root/scripts/fuzz_seeds.py" "$build/seeds"
# A finding is a crash, a sanitizer report, a leak, or an input that runs longer than the
# time-out: 30 s while fuzzing, and 300 s in the leak-checked replay, whose slow unwinder on a
# busy machine makes an input of 0.03 s take seconds (a shorter time-out failed runs falsely).
options=(-rss_limit_mb=2048 -max_len=65536 -print_final_stats=1)

# Shows each finding written since the run began: its name, size and first bytes.
show_findings() {
  local target=$1
  find "$build/crashes" -name "$target-*" -newer "$build/$target.started" -type f | while read -r finding; do
    echo "-- finding $finding ($(stat -c %s "$finding") bytes):"
    od -A d -c "$finding" | head -n 12
  done
}
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"

# Fuzzes one target, then replays what it found; writes $build/<target>.failed on any finding.
run_target() {
  local target=$1
  rm -f "$build/$target.failed"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/corpus/$target" ]] && seeds=("$root/fuzz/corpus/$target")
  [[ -d "$build/seeds/$target" ]] && seeds+=("$build/seeds/$target")
  touch "$build/$target.started"
  # Real files from other programs, read in place when the shared data sits beside the clone.
  for extra in $(shared_seeds "$target"); do
    [[ -d "$shared/$extra" ]] && seeds+=("$shared/$extra")
  done
  echo "== $target: ${seconds}s"
  # Fuzz with the fast unwinder and without leak checks, then replay everything found with leak
  # checks on: RDKit is built without frame pointers, so only the slow unwinder sees through its
  # frames to the suppressions, and it is too slow for the fuzzing loop itself.
  # SECONDS 0 only replays the seeds: a deterministic check of every reader on known inputs.
  if [[ "$seconds" -gt 0 ]] && ! ASAN_OPTIONS=fast_unwind_on_malloc=1:detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/fuzz/$target" \
       -max_total_time="$seconds" -detect_leaks=0 -timeout=30 "${options[@]}" -artifact_prefix="$build/crashes/$target-" "$corpus" "${seeds[@]}" \
       2>"$build/$target.log"; then
    touch "$build/$target.failed"
    echo "$target FAILED; see $build/$target.log and $build/crashes/"
    # The check that failed comes first: the document it prints can push it out of the tail.
    grep -m1 -A1 'fuzz check failed' "$build/$target.log" || true
    tail -n 40 "$build/$target.log"
    show_findings "$target"
  fi
  [[ "$seconds" -gt 0 ]] && { grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$build/$target.log" || true; }
  if ! ASAN_OPTIONS=fast_unwind_on_malloc=0 QT_QPA_PLATFORM=offscreen "$build/fuzz/$target" \
       -runs=0 -detect_leaks=1 -timeout=300 "${options[@]}" -artifact_prefix="$build/crashes/$target-" "$corpus" "${seeds[@]}" 2>"$build/$target.leaks.log"; then
    touch "$build/$target.failed"
    echo "$target LEAKS; see $build/$target.leaks.log and $build/crashes/"
    grep -A12 -m3 'Direct leak' "$build/$target.leaks.log" || tail -n 40 "$build/$target.leaks.log"
    show_findings "$target"
  fi
  return 0
}

# One target per core at a time: each still fuzzes for the full time on a core of its own. Each
# target's output is shown whole when all are done, in the order of the targets.
at_once=$(nproc)
for target in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $at_once ]]; do wait -n || true; done
  run_target "$target" >"$build/$target.out" 2>&1 &
done
wait
status=0
for target in "${targets[@]}"; do
  cat "$build/$target.out"
  [[ -e "$build/$target.failed" ]] && status=1
done
exit $status
