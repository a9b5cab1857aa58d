#!/usr/bin/env bash
# Runs fuzz targets for a given time each: tools/fuzz.sh SECONDS [TARGET...] (all by default:
# template stored_value i18n_table wav config http_reply). Builds the clang preset "fuzz" into
# build/fuzz first. Inputs found go to build/fuzz/corpus/TARGET, crashes to
# build/fuzz/crashes/TARGET; a crash, once fixed, belongs in tests/fuzz/corpus/TARGET, which
# every build replays as a test.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]} > 0)) || targets=(template stored_value i18n_table wav config http_reply)

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing; tools/setup.sh installs it" >&2; exit 1; }
[[ -f build/fuzz/build.ninja ]] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
  found=build/fuzz/corpus/$target
  crashes=build/fuzz/crashes/$target
  mkdir -p "$found" "$crashes"
  echo "fuzz: $target for $seconds s"
  # The first folder receives what the run finds; the committed corpus is only read.
  build/fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$found" "tests/fuzz/corpus/$target"
done
