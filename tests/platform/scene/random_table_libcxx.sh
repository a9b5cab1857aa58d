#!/usr/bin/env bash
# Builds the engine's random code and the random table's check with clang++ against LLVM's
# libc++, the standard library of the web build and of the phones' toolchains, and runs it: the
# draws must be the ones the suite checks against the desktop's libstdc++. Exits 77, which CTest
# reports as skipped, where clang++ or libc++ is missing.
# Usage: random_table_libcxx.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source_dir=$1
out_dir=$2
cxx=${ORVANE_LIBCXX_CXX:-clang++}
# -ffp-contract=off as CMake compiles random.cpp.
flags=(-std=c++20 -stdlib=libc++ -O2 -ffp-contract=off -I"$source_dir")

mkdir -p "$out_dir"
if ! command -v "$cxx" >/dev/null ||
  ! echo 'int main() {}' | "$cxx" "${flags[@]}" -x c++ - -o "$out_dir/probe" 2>/dev/null; then
  echo "no $cxx that links against libc++ (Debian: clang, libc++-dev, libc++abi-dev): skipped"
  exit 77
fi
"$cxx" "${flags[@]}" -o "$out_dir/random_table_libcxx" \
  "$source_dir/platform/scene/random.cpp" \
  "$source_dir/tests/platform/scene/random_table.cpp" \
  "$source_dir/tests/platform/scene/random_table_main.cpp"
"$out_dir/random_table_libcxx"
