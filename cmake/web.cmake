# The WebAssembly build (emscripten, preset `web`): every outside library comes from the prefix
# tools/web/build-deps.sh builds from Debian's source packages, never from the build machine's
# /usr. The prefix is given as ORVANE_WEB_DEPS_PREFIX (cache variable, or environment variable
# of the same name: tools/web/build.sh sets it).

set(ORVANE_WEB_DEPS_PREFIX "$ENV{ORVANE_WEB_DEPS_PREFIX}" CACHE PATH
    "The prefix tools/web/build-deps.sh printed (its last line)")
if(NOT ORVANE_WEB_DEPS_PREFIX OR NOT EXISTS "${ORVANE_WEB_DEPS_PREFIX}/.complete")
  message(FATAL_ERROR "The web build needs the libraries tools/web/build-deps.sh builds: run "
          "tools/web/build.sh, or configure with -DORVANE_WEB_DEPS_PREFIX=$(tools/web/build-deps.sh | tail -n1) "
          "(now: '${ORVANE_WEB_DEPS_PREFIX}')")
endif()

# Another prefix (a new key: the script or a package changed) invalidates what was found in the
# last one, and pkg-config's checks, which CMake would otherwise not repeat.
if(DEFINED _ORVANE_WEB_DEPS_PREFIX_FOUND AND NOT _ORVANE_WEB_DEPS_PREFIX_FOUND STREQUAL ORVANE_WEB_DEPS_PREFIX)
  get_cmake_property(_cache_variables CACHE_VARIABLES)
  foreach(_variable IN LISTS _cache_variables)
    if(_variable MATCHES "^__pkg_config_checked_" OR "${${_variable}}" MATCHES "^${_ORVANE_WEB_DEPS_PREFIX_FOUND}")
      unset(${_variable} CACHE)
    endif()
  endforeach()
endif()
set(_ORVANE_WEB_DEPS_PREFIX_FOUND "${ORVANE_WEB_DEPS_PREFIX}" CACHE INTERNAL "")

# find_package and find_library look in the prefix besides emscripten's own sysroot; pkg-config
# reads the prefix's .pc files only, so no desktop library is ever picked up.
list(APPEND CMAKE_FIND_ROOT_PATH "${ORVANE_WEB_DEPS_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${ORVANE_WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The prefix's include folder stands where /usr/include does on the desktop, for the header-only
# libraries included without a target (tweeny). Before it, cmake/web/compat fills in what the
# C++20 code uses and emscripten 3.1.6's libc++ 13 lacks: <coroutine> (it has only
# <experimental/coroutine>, whose use clang 14 reports as deprecated).
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/compat" "${ORVANE_WEB_DEPS_PREFIX}/include")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The code catches exceptions at its edges (the command line, parsed JSON, the file system);
# emscripten only aborts on a throw unless catching is compiled in. Its prebuilt libraries have
# the JavaScript-based form only, not the wasm one.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Tests, benchmarks and the desktop tools do not run in a browser.
if(ORVANE_BUILD_TESTS OR ORVANE_BUILD_BENCHMARKS)
  message(FATAL_ERROR "The web build has no tests or benchmarks: configure it with the `web` preset "
          "(ORVANE_BUILD_TESTS=OFF, ORVANE_BUILD_BENCHMARKS=OFF)")
endif()
