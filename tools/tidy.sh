#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy) over the sources: engine, game, platform, host,
# app and tools, against the debug build's compile_commands.json (built first when
# missing). Findings are errors. JOBS=N runs N at once (default: the number of cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if ! command -v run-clang-tidy >/dev/null 2>&1 || ! command -v clang-tidy >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  { $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-tidy; } >&2
fi
[ -f build/debug/compile_commands.json ] || tools/setup.sh debug >&2
jobs=${JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p build/debug -j "$jobs" -quiet "$here/(engine|game|platform|host|app|tools)/" >"$log" 2>&1; then
  grep -E 'warning:|error:' "$log" | sort -u >&2 || true
  echo "tidy: clang-tidy found problems (above); fix them or suppress each with NOLINTNEXTLINE(check): reason" >&2
  exit 1
fi
echo "tidy: clean"
