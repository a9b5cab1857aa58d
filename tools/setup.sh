#!/usr/bin/env bash
# Installs, from Debian's archive and by name, every package the build, the tests and the
# game need. Only missing packages are installed, so a ready machine pays one dpkg query.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # tests and benchmarks; clang brings libFuzzer for the fuzz targets
  libgtest-dev libgmock-dev libbenchmark-dev clang
  # LLVM's standard library, the web build's and the phones': a test builds the random numbers'
  # table against it, since the draws of one seed must not depend on the standard library
  libc++-dev libc++abi-dev
  # the performance figures script's peak memory readings (/usr/bin/time)
  time
  # engine libraries
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev libsqlite3-dev
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libcurl4-openssl-dev
  libimgui-dev libtweeny-dev libstb-dev libcpp-httplib-dev
  # the Debian package: CPack reads the executable's library dependencies with these
  dpkg-dev file
  # a display and a renderer for screenshots and window tests on machines without a GPU
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  # real X input for checking the executable by hand under a virtual display
  xdotool
  # the collector's shared storage, and the server its tests start in a temporary folder
  libpq-dev postgresql
  # the dashboard's A/B statistics: the quantiles of Student's t, the normal and chi-square
  libboost-math-dev
  # the browser tests (headless); ss, to read the collector's accept queue; the dashboard's browser
  # test writes its players' A/B groups into their saved data with sqlite3
  chromium iproute2 sqlite3
  # the web build (tools/web/): emscripten, and what builds the libraries from Debian's source
  # packages (apt-get source comes with dpkg-dev, above): make, and tclsh for SQLite's amalgamation
  emscripten tcl make
  # the web tools (tools/web/) and their browser tests
  nodejs
  # the content generators that shrink the download: the fonts' subsets (tools/font-subset, from
  # Debian's full fonts) and the sounds' Ogg Vorbis encoding (tools/sound_generator)
  python3-fonttools fonts-droid-fallback vorbis-tools
)

# The web tools' one npm dependency, installed from the committed lock, again only when the lock
# differs from the one installed last.
install_web_tools() {
  local root lock stamp
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  lock="$root/tools/web/package-lock.json"
  stamp="$root/tools/web/node_modules/.lock-sha256"
  [[ -f "$stamp" && "$(sha256sum <"$lock")" == "$(cat "$stamp")" ]] && return 0
  echo "setup: installing the web tools' npm packages"
  npm ci --prefix "$root/tools/web" --no-audit --no-fund --loglevel=error >/dev/null ||
    { echo "setup: npm ci in tools/web failed; is the npm registry reachable?" >&2; return 1; }
  sha256sum <"$lock" >"$stamp"
}

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# Some Node.js builds carry npm, Debian's does not.
command -v npm >/dev/null || missing+=(npm)

if ((${#missing[@]} == 0)); then
  install_web_tools
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and no root rights to install them; run as root or install them by hand" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  # A fresh machine may have no package lists yet, or stale ones.
  "${sudo[@]}" apt-get update -qq || { echo "setup: apt-get update failed; is the Debian archive reachable?" >&2; exit 1; }
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    { echo "setup: could not install ${missing[*]}" >&2; exit 1; }
fi
install_web_tools
