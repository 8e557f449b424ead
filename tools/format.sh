#!/usr/bin/env bash
# clang-format (the repository's .clang-format) over every C++ file git knows.
#   tools/format.sh          formats them in place
#   tools/format.sh --check  changes nothing; lists the files that differ and fails
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if ! command -v clang-format >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  { $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-format; } >&2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
case "${1:-}" in
  --check)
    bad=()
    for f in "${files[@]}"; do
      if ! clang-format --style=file "$f" | cmp -s - "$f"; then bad+=("$f"); fi
    done
    if ((${#bad[@]})); then
      printf 'format: not formatted: %s\n' "${bad[@]}" >&2
      echo "format: ${#bad[@]} of ${#files[@]} files differ; run tools/format.sh" >&2
      exit 1
    fi
    echo "format: ${#files[@]} files formatted"
    ;;
  "")
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format --style=file -i
    ;;
  *)
    echo "usage: tools/format.sh [--check]" >&2
    exit 2
    ;;
esac
