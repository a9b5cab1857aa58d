#!/usr/bin/env bash
# Runs the browser tests in headless Chromium: the page and the web tools against a stand-in
# game, which it builds first when its source changed; then the game itself (tests/web/game),
# which needs the web build (tools/web/build.sh) and the desktop build's collector (./test), and
# the studio's dashboard that collector draws from a week of the desktop game's seeded players.
# tools/setup.sh installs node, chromium and the npm packages.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/tests/web/standin/build.sh" "${ORVANE_WEB_STANDIN:=$root/build/web-standin/apps}" >/dev/null
export ORVANE_WEB_STANDIN
cd "$root"
exec node --test tests/web/
