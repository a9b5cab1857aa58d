#!/usr/bin/env bash
# Builds the WebAssembly (WebGL2) game into build/web: installs what is missing, builds the
# libraries' prefix from Debian's sources when it is not cached yet (tools/web/build-deps.sh),
# then configures the `web` preset with that prefix and builds it. Extra arguments go to
# `cmake --build`, e.g. a target: tools/web/build.sh --target engine_physics
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
"$repo/tools/setup.sh"
prefix=$("$repo/tools/web/build-deps.sh" | tail -n1)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cd "$repo"
cmake --preset web -DORVANE_WEB_DEPS_PREFIX="$prefix" >/dev/null
cmake --build --preset web "$@"
