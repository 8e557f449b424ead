#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds a preset.
# Usage: tools/setup.sh PRESET [TARGET...]   All output goes to stderr.
set -euo pipefail
exec 3>&1 1>&2
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}; shift || true

pkgs=(build-essential cmake ninja-build pkg-config rapidjson-dev libcurl4-openssl-dev libspng-dev
      libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
      fonts-dejavu-core default-jdk-headless python3 openssl xvfb)
# The fuzzers are built with clang and its libFuzzer runtime.
if [ "$preset" = fuzz ]; then pkgs+=(clang libclang-rt-dev); fi
# The page: Debian's Emscripten (node runs the asset generator and the unit suite),
# dpkg-dev for the sources of zlib and libspng (tools/debsrc.sh), GoogleTest's sources
# for the unit suite, Chromium and its DevTools client for the browser test.
if [ "$preset" = web ]; then
  pkgs=(cmake ninja-build rapidjson-dev python3 emscripten dpkg-dev googletest chromium python3-websocket)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Any installed JDK will do; only ask for the default one when there is none.
if [[ " ${missing[*]} " == *" default-jdk-headless "* ]] && command -v javac >/dev/null; then
  missing=("${missing[@]/default-jdk-headless}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi

cd "$here"
# The test builds (./test, CI) treat warnings as errors; the player's build (./play) does
# not, so a newer compiler's new warning never keeps the game from building. PAIRLINK_WERROR
# overrides either way; every configure states it, so a build directory keeps no old choice.
case "$preset" in release|web) werror=OFF ;; *) werror=ON ;; esac
cmake --preset "$preset" -DPAIRLINK_WERROR="${PAIRLINK_WERROR:-$werror}" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
