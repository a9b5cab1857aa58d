#!/usr/bin/env bash
# Measures how the dashboard's cost and the collector's memory follow the number of stored
# sessions, on each storage:
#   tools/collector-load/scale_figures.sh [BUILD_DIR] [STORAGES] [SIZES] [PAGE_LOADS]
# STORAGES is "sqlite postgresql" by default, SIZES "10000 100000 1000000". One collector per
# storage is filled by the load tool (real documents from seeded autoplay runs, fresh keys,
# receive times spread over 90 days, 16 in flight) up to each size in turn; at each size every
# route is timed (p50, p95 of 20 requests) and, at the largest, the collector's resident memory
# is read after PAGE_LOADS (default 100) page loads. Each measurement prints one JSON line.
# PG_OPTIONS adds server settings (for example "-c synchronous_commit=off" to fill a large
# store sooner when only the dashboard's figures are wanted).
set -euo pipefail

build=${1:-build/default}
storages=${2:-sqlite postgresql}
sizes=${3:-10000 100000 1000000}
page_loads=${4:-100}
pg=/usr/lib/postgresql/15/bin
work=$(mktemp -d)
as_server=()
if [[ $(id -u) == 0 ]]; then
  chown nobody "$work"
  as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
collector_pid=
cleanup() {
  [[ -n "$collector_pid" ]] && kill "$collector_pid" 2>/dev/null && wait "$collector_pid" 2>/dev/null
  [[ -d "$work/pg" ]] && "${as_server[@]}" "$pg/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

start_collector() {
  "$build/tools/collector/orvane-collector" --port 0 --db "$1" --load-test-clock >"$work/port" 2>"$work/collector.log" &
  collector_pid=$!
  for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
  port=$(head -1 "$work/port")
}
stop_collector() {
  kill "$collector_pid"
  wait "$collector_pid" 2>/dev/null || true
  collector_pid=
}
load=("$build/tools/collector-load/orvane-collector-load")

start_collector "$work/seed.sqlite"
for seed in 1 2 3 4 5 6 7 8; do
  "$build/apps/orvane-runner" --headless --autoplay --levels $((3 + seed)) --seed "$seed" \
    --data-dir "$work/run$seed" --services-url "http://127.0.0.1:$port/v" >/dev/null 2>&1
done
stop_collector
"$build/tools/collector/orvane-collector" --db "$work/seed.sqlite" --dump >"$work/documents.jsonl"
echo "documents: $(wc -l <"$work/documents.jsonl") from seeded runs"

for storage in $storages; do
  if [[ $storage == sqlite ]]; then
    store="$work/scale.sqlite"
  else
    "${as_server[@]}" "$pg/initdb" -D "$work/pg" -U orvane --auth=trust -E UTF8 --no-sync >/dev/null
    pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    "${as_server[@]}" "$pg/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
      -o "-p $pg_port -k $work -c listen_addresses=127.0.0.1 ${PG_OPTIONS:-}" start >/dev/null
    store="postgresql://orvane@127.0.0.1:$pg_port/postgres"
  fi
  start_collector "$store"
  stored=0
  for size in $sizes; do
    "${load[@]}" --port "$port" --documents "$work/documents.jsonl" --sessions $((size - stored)) --concurrency 16 \
      --days 90 --label "$storage-to-$size"
    stored=$size
    "${load[@]}" --port "$port" --routes 20 --label "$storage-routes-at-$size"
  done
  for _ in $(seq "$page_loads"); do curl -sf "http://127.0.0.1:$port/" >/dev/null; done
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$collector_pid/status")
  echo "{\"label\":\"$storage-memory\",\"stored\":$stored,\"page_loads\":$page_loads,\"rss_mb\":$((rss / 1024))}"
  stop_collector
done
