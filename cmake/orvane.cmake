# Shared target helpers: every layer folder is one library, every test folder one executable.

find_package(PkgConfig REQUIRED)

function(orvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Woverloaded-virtual -Wnull-dereference)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies inside std::string's operator+ that cannot happen
  # (GCC bug 105329, fixed in 13); the warning names libstdc++'s char_traits, never our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# orvane_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orvane_warnings(${name})
endfunction()

# orvane_test(NAME SOURCES ... DEPS ... [RESOURCE_LOCK name]): a GoogleTest executable whose cases
# CTest lists one by one. Cases sharing a lock never run at the same time (virtual X servers
# started side by side by `xvfb-run -a` can race for one display number).
function(orvane_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} orvane_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  orvane_warnings(${name})
  set(properties TIMEOUT 120)
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # Every parameterised case is named, so CTest shows the name instead of the value bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# orvane_benchmark(NAME SOURCES ... DEPS ...)
function(orvane_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  orvane_warnings(${name})
endfunction()

# orvane_target_sources(OUT NAME.cpp ...): where a concept works differently in the browser, its
# `NAME_web.cpp` stands beside the desktop's `NAME.cpp`, and a web build compiles that instead.
function(orvane_target_sources out)
  set(chosen)
  foreach(source IN LISTS ARGN)
    if(EMSCRIPTEN)
      string(REGEX REPLACE "\\.cpp$" "_web.cpp" source "${source}")
    endif()
    list(APPEND chosen "${source}")
  endforeach()
  set(${out} "${chosen}" PARENT_SCOPE)
endfunction()
