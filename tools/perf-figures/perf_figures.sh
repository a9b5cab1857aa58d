#!/usr/bin/env bash
# The performance figures of one or more builds, side by side in one run, so that a before and
# an after are measured on the same machine under the same load:
#   start     windowed start (`--frames 1`, the whole process) over a bare SDL2 + GL program
#             built here from bare_window.cpp, both started under the same virtual display
#   start_cpu the CPU time (user + system) of those runs over the bare program's
#   first     the same two programs from their start to the return of their first frame's swap
#             (noted by first_present.cpp, preloaded into both), without the teardown
#   win_MB    peak resident memory of a windowed start and two autoplayed levels
#   head_MB   peak resident memory of 40 headless autoplayed levels
#   speed     game seconds per wall second of those 40 levels
#   cpu_speed game seconds per second of CPU time (user + system) of those 40 levels
#   long      frames over 500 us in each of those runs (--stats' over_500us), and the worst frame
#   anim_ns   physics step cost of one animated obstacle (kinematic body, moving solid child)
#   static_ns the same for a static box collider
#   per map   the engine frame's mean and 99th percentile on every shipped map (map_frame_bench)
# Medians, with the range over the runs in brackets. Timings vary with the machine's load;
# nothing here passes or fails.
#
# Usage: tools/perf-figures/perf_figures.sh [--runs N] [--start-only] BUILD_DIR [BUILD_DIR ...]
#   BUILD_DIR holds apps/orvane-runner and bench/ (build/default after ./test); each build plays
#   the content of the source tree it was configured from, as its benchmarks do. --start-only
#   measures the two start-up rows alone.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The source tree a build was configured from, and its content folder.
source_of() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }
content_of() { echo "$(source_of "$1")/content"; }

# Run inside the virtual display: alternate the bare program and each game, one warm-up each.
if [[ "${1:-}" == "--start-runs" ]]; then
  shift
  count=$1 bare=$2 preload=$3 out=$4
  shift 4
  now() { date +%s%N; }
  presented="$scratch/presented"
  # The CPU time (user + system, microseconds) of this shell's finished children, as the builtin
  # `times` wrote it to FILE; `times` must run in this shell, not a subshell, to see them.
  children_cpu() {
    awk 'NR == 2 {
      t = 0
      for (f = 1; f <= 2; ++f) { split($f, p, /[ms]/); t += p[1] * 60 + p[2] }
      printf "%d", t * 1e6 }' "$1"
  }
  # One line per run: the program, microseconds to its end, microseconds to its first frame,
  # microseconds of CPU time. The first run of each is a warm-up and is not kept.
  timed() {
    local name=$1 start end at cpu
    shift
    rm -f "$presented"
    start=$(now)
    times >"$scratch/times-before"
    FIRST_PRESENT_FILE="$presented" LD_PRELOAD="$preload" "$@" >/dev/null 2>&1
    times >"$scratch/times-after"
    cpu=$(($(children_cpu "$scratch/times-after") - $(children_cpu "$scratch/times-before")))
    end=$(now)
    at=$(cat "$presented" 2>/dev/null || echo "$end")
    if ((i > 0)); then echo "$name $(((end - start) / 1000)) $(((at - start) / 1000)) $cpu" >>"$out"; fi
  }
  for ((i = 0; i <= count; ++i)); do
    timed bare "$bare"
    for build in "$@"; do
      timed "$build" "$build/apps/orvane-runner" --frames 1 --content "$(content_of "$build")" --data-dir "$scratch/start-$(basename "$build")"
    done
  done
  exit 0
fi

if [[ "${1:-}" == "--runs" ]]; then
  runs=$2
  shift 2
fi
start_only=false
if [[ "${1:-}" == "--start-only" ]]; then
  start_only=true
  shift
fi
if (($# == 0)); then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 2
fi
builds=()
for dir in "$@"; do builds+=("$(cd "$dir" && pwd)"); done

# "median [min-max]" of the numbers on stdin.
summary() {
  sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) { print "-"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.4g [%.4g-%.4g]", m, v[1], v[NR] }'
}
median() { sort -g | awk '{v[NR] = $1} END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

c++ -O2 -o "$scratch/bare_window" "$here/bare_window.cpp" $(pkg-config --cflags --libs sdl2 epoxy)
c++ -O2 -shared -fPIC -o "$scratch/first_present.so" "$here/first_present.cpp" $(pkg-config --cflags sdl2) -ldl
display=(xvfb-run -a -s "-screen 0 1280x1024x24")

echo "measuring start-up ($runs runs each)..." >&2
"${display[@]}" "$0" --start-runs "$runs" "$scratch/bare_window" "$scratch/first_present.so" "$scratch/start.txt" "${builds[@]}"
bare_median=$(awk '$1 == "bare" {print $2}' "$scratch/start.txt" | median)
bare_first=$(awk '$1 == "bare" {print $3}' "$scratch/start.txt" | median)
bare_cpu=$(awk '$1 == "bare" {print $4}' "$scratch/start.txt" | median)

declare -A figure
for build in "${builds[@]}"; do
  echo "measuring $build..." >&2
  figure[$build,start]=$(awk -v b="$build" -v bare="$bare_median" '$1 == b {print $2 / bare}' "$scratch/start.txt" | summary)
  figure[$build,start_ms]=$(awk -v b="$build" '$1 == b {print $2 / 1000}' "$scratch/start.txt" | summary)
  figure[$build,first]=$(awk -v b="$build" -v bare="$bare_first" '$1 == b {print $3 / bare}' "$scratch/start.txt" | summary)
  figure[$build,first_ms]=$(awk -v b="$build" '$1 == b {print $3 / 1000}' "$scratch/start.txt" | summary)
  figure[$build,start_cpu]=$(awk -v b="$build" -v bare="$bare_cpu" '$1 == b {print $4 / bare}' "$scratch/start.txt" | summary)
  figure[$build,start_cpu_ms]=$(awk -v b="$build" '$1 == b {print $4 / 1000}' "$scratch/start.txt" | summary)
  $start_only && continue

  : >"$scratch/win"
  for ((i = 0; i < (runs + 1) / 2; ++i)); do
    "${display[@]}" /usr/bin/time -f "%M" -o "$scratch/rss" "$build/apps/orvane-runner" --autoplay --levels 2 --seed 1 \
      --content "$(content_of "$build")" --data-dir "$(mktemp -d -p "$scratch")" >/dev/null 2>&1
    awk '{print $1 / 1024}' "$scratch/rss" >>"$scratch/win"
  done
  figure[$build,win]=$(summary <"$scratch/win")

  : >"$scratch/head"
  : >"$scratch/long"
  : >"$scratch/worst"
  walls=$(mktemp -p "$scratch" walls.XXXX)
  cpus=$(mktemp -p "$scratch" cpus.XXXX)
  # A build from before --stats plays without it; its speed is then worked out below from the
  # frames of a build that played the same game (the same summary line).
  stats=(--stats)
  "$build/apps/orvane-runner" --help 2>/dev/null | grep -q -- --stats || stats=()
  for ((i = 0; i < (runs + 1) / 2; ++i)); do
    /usr/bin/time -f "%M %e %U %S" -o "$scratch/rss" "$build/apps/orvane-runner" --headless --autoplay --levels 40 --seed 1 \
      "${stats[@]}" --content "$(content_of "$build")" --data-dir "$(mktemp -d -p "$scratch")" >"$scratch/out" 2>/dev/null
    read -r rss wall user system < <(tail -1 "$scratch/rss")
    echo "$rss" | awk '{print $1 / 1024}' >>"$scratch/head"
    echo "$wall" >>"$walls"
    echo "$user $system" | awk '{print $1 + $2}' >>"$cpus"
    # Builds from before the count print no over_500us: their row stays empty.
    awk '$1 == "stats" {for (i = 2; i < NF; ++i) if ($i == "over_500us") print $(i + 1)}' "$scratch/out" >>"$scratch/long"
    awk '$1 == "stats" {for (i = 2; i < NF; ++i) if ($i == "max_ms") print $(i + 1)}' "$scratch/out" >>"$scratch/worst"
  done
  figure[$build,head]=$(summary <"$scratch/head")
  figure[$build,long]=$(summary <"$scratch/long")
  figure[$build,worst]=$(summary <"$scratch/worst")
  figure[$build,walls]=$walls
  figure[$build,cpus]=$cpus
  figure[$build,summary]=$(grep '^summary' "$scratch/out" || true)
  figure[$build,frames]=$(awk '$1 == "stats" {print $3}' "$scratch/out")

  : >"$scratch/anim"
  : >"$scratch/static"
  for ((i = 0; i < runs; ++i)); do
    "$build/bench/physics_bench" --benchmark_filter='Obstacles/(0|256)$' --benchmark_format=csv 2>/dev/null >"$scratch/csv"
    for kind in Animated:anim Static:static; do
      awk -F, -v k="\"BM_Step${kind%%:*}Obstacles" '
        index($1, k "/0\"") == 1 {empty = $3} index($1, k "/256\"") == 1 {full = $3}
        END {print (full - empty) / 256 * 1000}' "$scratch/csv" >>"$scratch/${kind#*:}"
    done
  done
  figure[$build,anim]=$(summary <"$scratch/anim")
  figure[$build,static]=$(summary <"$scratch/static")

  maps=$(mktemp -p "$scratch" maps.XXXX)
  "$build/bench/map_frame_bench" 2>/dev/null | awk '$1 ~ /^Map[0-9]+$/' >"$maps"
  figure[$build,maps]=$maps
done

for build in "${builds[@]}"; do
  $start_only && break
  frames=${figure[$build,frames]}
  for other in "${builds[@]}"; do
    [[ -z "$frames" && "${figure[$other,summary]}" == "${figure[$build,summary]}" ]] && frames=${figure[$other,frames]}
  done
  figure[$build,speed]=$(awk -v f="${frames:-0}" '{print f / 60 / $1}' "${figure[$build,walls]}" | summary)
  figure[$build,cpu_speed]=$(awk -v f="${frames:-0}" '{print f / 60 / $1}' "${figure[$build,cpus]}" | summary)
done

echo
printf "bare window program: %s ms to its end, %s ms to its first frame, %s ms of CPU\n\n" \
  "$(awk '$1 == "bare" {print $2 / 1000}' "$scratch/start.txt" | summary)" \
  "$(awk '$1 == "bare" {print $3 / 1000}' "$scratch/start.txt" | summary)" \
  "$(awk '$1 == "bare" {print $4 / 1000}' "$scratch/start.txt" | summary)"
printf "%-26s" "figure"
for build in "${builds[@]}"; do printf " | %-28s" "$(basename "$(source_of "$build")")/$(basename "$build")"; done
echo
rows=("start:start (x bare)" "start_ms:start (ms)" "start_cpu:start CPU (x bare)" "start_cpu_ms:start CPU (ms)"
  "first:first frame (x bare)" "first_ms:first frame (ms)")
$start_only || rows+=("win:windowed peak MB" "head:headless peak MB" "speed:headless game s/s"
  "cpu_speed:headless game s/CPU s" "long:frames over 500 us" "worst:worst frame (ms)"
  "anim:animated obstacle ns" "static:static collider ns")
for row in "${rows[@]}"; do
  key=${row%%:*}
  printf "%-26s" "${row#*:}"
  for build in "${builds[@]}"; do printf " | %-28s" "${figure[$build,$key]}"; done
  echo
done

$start_only && exit 0
echo
printf "%-6s %9s" "map" "animated"
for build in "${builds[@]}"; do printf " | %10s %10s" "mean_us" "p99_us"; done
echo
first=${figure[${builds[0]},maps]}
awk '{print $1, $5}' "$first" | while read -r map animated; do
  printf "%-6s %9s" "$map" "$animated"
  for build in "${builds[@]}"; do
    awk -v m="$map" '$1 == m {printf " | %10s %10s", $3, $4}' "${figure[$build,maps]}"
  done
  echo
done
