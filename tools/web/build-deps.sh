#!/usr/bin/env bash
# Builds, for WebAssembly (emscripten, no pthreads), the libraries the game links, from Debian's
# source packages (`apt-get source`), into a prefix kept outside the checkout:
#
#   ${ORVANE_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane-web-deps}/KEY
#
# KEY hashes the source packages' versions, the header-only packages' versions, emscripten's
# version and this script, so a prefix is built once and reused until one of them changes. The
# last line printed is the prefix; `--print-prefix` prints it without building anything.
#
# The prefix holds static libraries with pkg-config files (lib/pkgconfig: sdl2, bullet, sqlite3,
# imgui, stb) and CMake package files (share/cmake: nlohmann_json, glm, CLI11, spdlog, fmt), the
# header-only libraries copied from the system's /usr/include (spdlog and fmt used header-only),
# and build-times.txt, the seconds each library took.
set -Eeuo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
cache_root=${ORVANE_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane-web-deps}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Debian source packages built here, and the installed packages whose headers are copied.
SOURCE_PACKAGES=(libsdl2 bullet sqlite3 imgui libstb)
HEADER_PACKAGES=(nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev libtweeny-dev libopenal-dev)

print_only=0
case "${1:-}" in
  --print-prefix) print_only=1 ;;
  "") ;;
  *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

log() { echo "web-deps: $*" >&2; }

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi

# apt-get source needs deb-src entries; the image ships only `Types: deb`.
ensure_deb_src() {
  if apt-get source --print-uris -qq libsdl2 2>/dev/null | grep -q '\.dsc'; then
    return
  fi
  log "adding Debian's source archive (deb-src) to apt"
  "${sudo[@]}" tee /etc/apt/sources.list.d/orvane-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${sudo[@]}" apt-get update -qq
}

# The version apt-get source would fetch, read from the .dsc file name it prints.
source_version() {
  apt-get source --print-uris -qq "$1" | sed -n "s/^'[^ ]*' $1_\([^ ]*\)\.dsc .*/\1/p" | head -n1
}

ensure_deb_src
key_input=$(
  for package in "${SOURCE_PACKAGES[@]}"; do
    version=$(source_version "$package")
    [[ -n $version ]] || { log "no source package $package in apt's lists"; exit 1; }
    echo "source $package $version"
  done
  for package in "${HEADER_PACKAGES[@]}"; do
    echo "headers $package $(dpkg-query -W -f='${Version}' "$package")"
  done
  echo "emscripten $(dpkg-query -W -f='${Version}' emscripten)"
  sha256sum <"$script"
)
key=$(sha256sum <<<"$key_input" | cut -c1-16)
prefix=$cache_root/$key

if ((print_only)); then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9   # a second run waits for the first, then finds the prefix done
if [[ -f $prefix/.complete ]]; then
  log "up to date"
  echo "$prefix"
  exit 0
fi

log "building $prefix"
# The libraries are installed in place (SDL's files name their prefix), so a half-built prefix
# from an interrupted run is removed first; .complete marks a finished one.
rm -rf "$prefix"
work=$cache_root/$key.build
rm -rf "$work"
mkdir -p "$prefix"/{include,lib/pkgconfig,share/cmake} "$work"
echo "$key_input" >"$prefix/key.txt"
jobs=$(nproc)
OPT=-O2
times=()

timed() {   # timed NAME COMMAND...: runs the command, keeps its seconds for build-times.txt
  local name=$1 start end
  shift
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  times+=("$name $(((end - start) / 1000000000)).$((((end - start) / 100000000) % 10))")
  log "$name built in ${times[-1]#* }s"
}

fetch() {   # fetch PACKAGE: unpacks the source package (Debian's patches applied) in $work
  (cd "$work" && apt-get source -qq "$1=$(source_version "$1")" >/dev/null 2>&1) ||
    (cd "$work" && apt-get source "$1=$(source_version "$1")")
  find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-*" -print -quit
}

build_sdl2() {
  local src
  src=$(fetch libsdl2)
  # Emscripten's video, audio, events and joystick drivers; no threads, no shared library.
  emcmake cmake -S "$src" -B "$work/sdl2-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS_RELEASE="$OPT -DNDEBUG" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_LOADSO=OFF -DSDL_ATOMIC=OFF -DSDL_CPUINFO=OFF >"$work/sdl2-configure.log" 2>&1
  cmake --build "$work/sdl2-build" -j "$jobs" >"$work/sdl2-build.log" 2>&1
  cmake --install "$work/sdl2-build" >/dev/null
}

build_bullet() {
  local src
  src=$(fetch bullet)
  emcmake cmake -S "$src" -B "$work/bullet-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$OPT -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="$OPT -DNDEBUG" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF >"$work/bullet-configure.log" 2>&1
  cmake --build "$work/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
    >"$work/bullet-build.log" 2>&1
  local lib
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$work/bullet-build" -name "lib$lib.a" -print -quit)" "$prefix/lib/"
  done
  # The headers as Debian installs them, under include/bullet.
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . \( -name '*.h' -o -name '*.hpp' \) -exec cp --parents -t "$prefix/include/bullet" {} +)
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet Continuous Collision Detection and Physics Library (wasm: dynamics, collision, linear math)
Version: $(source_version bullet | sed 's/+.*//')
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
EOF
}

build_sqlite3() {
  local src version
  src=$(fetch sqlite3)
  version=$(cat "$src/VERSION")
  # The amalgamation is made by the tree's own tools (tclsh, and a native compiler for lemon
  # and mkkeywordhash), then compiled alone for wasm.
  mkdir -p "$work/sqlite3-native"
  (cd "$work/sqlite3-native" && "$src/configure" --disable-tcl --disable-readline >configure.log 2>&1 &&
    make sqlite3.c sqlite3.h >make.log 2>&1)
  emcc $OPT -DNDEBUG -c "$work/sqlite3-native/sqlite3.c" -o "$work/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_DISABLE_LFS -DSQLITE_SECURE_DELETE -DSQLITE_USE_URI=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_OMIT_WAL
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3-native/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (wasm, single-threaded, no extension loading)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_stb() {
  local src
  src=$(fetch libstb)
  # Debian's own Makefile: one object per header, each with its _IMPLEMENTATION defined, the
  # same list (and blacklist) as libstb.a; only the archive and the headers. stb_dxt.h calls
  # memcpy without <string.h>, which gcc warns about and emscripten's clang refuses.
  make -C "$src" -j "$jobs" libstb.a CC=emcc AR=emar MULTIARCH=wasm32-emscripten \
    CFLAGS="$OPT -fwrapv -include string.h" >"$work/stb-build.log" 2>&1
  cp "$src/libstb.a" "$prefix/lib/"
  mkdir -p "$prefix/include/stb"
  cp "$src"/*.h "$src/deprecated/stb.h" "$prefix/include/stb/"
  cp "$src/stb_vorbis.c" "$prefix/include/stb/stb_vorbis.h"
  sed 's|@prefix@|${pcfiledir}/../..|; s|@libdir@|lib|; s|@includedir@|include/stb|' "$src/stb.pc.in" \
    >"$prefix/lib/pkgconfig/stb.pc"
}

build_imgui() {
  local src version object objects=()
  src=$(fetch imgui)
  version=$(source_version imgui | sed 's/+.*//')
  # The core only, with Debian's flags: the rectangle packer and the font rasteriser come from
  # libstb (its stb_rect_pack_truetype.c), not imgui's bundled copies.
  for object in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ $OPT -DNDEBUG -std=c++11 -c "$src/$object.cpp" -o "$work/$object.o" -I"$src" -I"$prefix/include" \
      -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_STB_RECT_PACK_FILENAME="<stb/stb_rect_pack.h>" \
      -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION -DIMGUI_STB_TRUETYPE_FILENAME="<stb/stb_truetype.h>"
    objects+=("$work/$object.o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  mkdir -p "$prefix/include/imgui"
  cp "$src"/*.h "$prefix/include/imgui/"
  sed "s|@prefix@|\${pcfiledir}/../..|; s|@libdir@|lib|; s|@includedir@|include/imgui|; s|@version@|$version|" \
    "$src/imgui.pc.in" >"$prefix/lib/pkgconfig/imgui.pc"
}

# The header-only libraries, as installed by tools/setup.sh. nlohmann_json, glm and CLI11 ship
# relocatable CMake package files; Debian's spdlog and fmt are compiled libraries, used here
# header-only (FMT_HEADER_ONLY; spdlog is header-only without SPDLOG_COMPILED_LIB) through
# package files written here.
copy_headers() {
  local dir
  for dir in nlohmann glm spdlog fmt CLI tweeny; do
    cp -rL "/usr/include/$dir" "$prefix/include/"
  done
  # The desktop audio library's headers: the same standard calls as the browser's OpenAL, plus the
  # extension constants and function types for code that asks for an extension at run time
  # (the browser offers none of them, and the game falls back). Its alext.h needs its own al.h.
  mkdir -p "$prefix/include/AL"
  cp -L /usr/include/AL/al.h /usr/include/AL/alc.h /usr/include/AL/alext.h /usr/include/AL/efx.h "$prefix/include/AL/"
  for dir in nlohmann_json glm CLI11; do
    cp -rL "/usr/share/cmake/$dir" "$prefix/share/cmake/"
  done
  local fmt_version spdlog_version
  fmt_version=$(dpkg-query -W -f='${Version}' libfmt-dev | sed 's/^[0-9]*://; s/[+-].*//')
  spdlog_version=$(dpkg-query -W -f='${Version}' libspdlog-dev | sed 's/^[0-9]*://; s/[+-].*//')
  write_package fmt "$fmt_version" 'fmt::fmt fmt::fmt-header-only' 'FMT_HEADER_ONLY=1' ''
  write_package spdlog "$spdlog_version" 'spdlog::spdlog spdlog::spdlog_header_only' \
    'SPDLOG_FMT_EXTERNAL' 'fmt::fmt'
}

write_package() {   # write_package NAME VERSION TARGETS DEFINITIONS LINKS
  local name=$1 version=$2 targets=$3 definitions=$4 links=$5 target
  mkdir -p "$prefix/share/cmake/$name"
  {
    echo "# Header-only $name for the wasm build (written by tools/web/build-deps.sh)."
    [[ -z $links ]] || echo "include(CMakeFindDependencyMacro)"
    [[ -z $links ]] || echo "find_dependency(${links%%::*})"
    echo 'get_filename_component(_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)'
    for target in $targets; do
      echo "if(NOT TARGET $target)"
      echo "  add_library($target INTERFACE IMPORTED)"
      echo "  set_target_properties($target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"\${_prefix}/include\""
      echo "    INTERFACE_COMPILE_DEFINITIONS \"$definitions\" INTERFACE_LINK_LIBRARIES \"$links\")"
      echo "endif()"
    done
    echo 'unset(_prefix)'
  } >"$prefix/share/cmake/$name/${name}Config.cmake"
  cat >"$prefix/share/cmake/$name/${name}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
EOF
}

trap 'log "failed; the logs are in $work"' ERR
timed headers copy_headers
timed stb build_stb
timed imgui build_imgui
timed sqlite3 build_sqlite3
timed bullet build_bullet
timed sdl2 build_sdl2

printf '%s\n' "${times[@]}" >"$prefix/build-times.txt"
log "seconds per library: ${times[*]}"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
