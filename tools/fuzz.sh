#!/usr/bin/env bash
# Builds the fuzz preset (clang: libFuzzer, ASan, UBSan) and runs every fuzzer for
# SECONDS (default 60) on its corpus fuzz/corpus/NAME/. New inputs go to
# build/fuzz/corpus/NAME/ (copy the interesting ones into fuzz/corpus/NAME/ to keep
# them); a crash stops the run and leaves its input as build/fuzz/crash-NAME-*.
# Usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; nothing to run" >&2
  exit 1
fi
cd "$here"
names=$(sed -n 's/^ *pairlink_fuzzer(\([A-Za-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
targets=()
for n in $names; do targets+=("fuzz_$n"); done
"$here/tools/setup.sh" fuzz "${targets[@]}"
for n in $names; do
  scratch=build/fuzz/corpus/$n
  mkdir -p "$scratch" "fuzz/corpus/$n"
  echo "fuzz: $n for ${secs}s" >&2
  build/fuzz/fuzz_$n -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crash-$n-" "$scratch" "fuzz/corpus/$n"
done
