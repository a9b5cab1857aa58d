#!/usr/bin/env bash
# Runs the tests of the web page and the web tools in headless Chromium against the stand-in
# game, which it builds first when its source changed. Needs no CMake build; tools/setup.sh
# installs node, chromium and the npm packages.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/tests/web/standin/build.sh" "${ORVANE_WEB_STANDIN:=$root/build/web-standin/apps}" >/dev/null
export ORVANE_WEB_STANDIN
cd "$root"
exec node --test tests/web/
