#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each for SECONDS
# (default 60) on its saved corpus fuzz/corpus/NAME. New inputs go to a scratch
# corpus in the build tree; FUZZ_SAVE=1 merges the ones that add coverage back
# into fuzz/corpus. A crash stops the script with the input saved beside the logs.
# Without clang it says so and exits 0.
set -euo pipefail
secs=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; fuzzers skipped" >&2
  exit 0
fi
tools/setup.sh fuzz fuzzers >&2
out=build/fuzz/runs
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/fuzz/ubsan.supp"
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  work="$out/corpus-$name"
  mkdir -p "$work" "fuzz/corpus/$name"
  log="$out/$name.log"
  if "$bin" -max_total_time="$secs" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$out/$name-" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz: $name: ${runs:-?} executions in ${secs}s, $cov, no findings"
    if [ "${FUZZ_SAVE:-0}" = 1 ]; then
      "$bin" -merge=1 "fuzz/corpus/$name" "$work" >>"$log" 2>&1
    fi
  else
    echo "fuzz: $name FOUND A PROBLEM; see $log and $out/$name-*" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
