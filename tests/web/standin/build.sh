#!/usr/bin/env bash
# Builds the stand-in into OUT_DIR (default build/web-standin/apps) under the names and link
# flags of the game's web build, when the source is newer than the output.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
out="${1:-$root/build/web-standin/apps}"
mkdir -p "$out"
if [[ -f "$out/orvane-runner.wasm" && "$out/orvane-runner.wasm" -nt "$here/standin.c" && "$out/orvane-runner.wasm" -nt "$here/build.sh" && -z "$(find "$here/content" -newer "$out/orvane-runner.wasm")" ]]; then
  exit 0
fi
# Debian's emcc finds its node modules only through NODE_PATH and needs a cache it may write to.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EM_FROZEN_CACHE=""
export EM_CACHE="${EM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane-web/em-cache}"
mkdir -p "$EM_CACHE"
cd "$here"
emcc standin.c -O2 -o "$out/orvane-runner.js" \
  -sMODULARIZE=1 -sEXPORT_NAME=OrvaneRunner -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 \
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js \
  --preload-file content@/content
