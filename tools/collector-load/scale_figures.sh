#!/usr/bin/env bash
# Measures how the dashboard's cost and the collector's memory follow the number of stored
# sessions, on each storage:
#   tools/collector-load/scale_figures.sh [BUILD_DIR] [STORAGES] [SIZES] [PAGE_LOADS]
# STORAGES is "sqlite postgresql" by default, SIZES "10000 100000 1000000". One collector per
# storage is filled by the load tool (real documents from seeded autoplay runs, fresh keys,
# receive times spread over 90 days, 16 in flight) up to each size in turn; at each size every
# route is timed (p50, p95 of 20 requests), unfiltered and with FILTERS (by default the last 60
# days in UTC+05:30 on platform 2, the seeded runs' own), and, at the largest, the collector's
# resident memory is read after PAGE_LOADS (default 100) page loads. Each measurement prints one
# JSON line.
# PG_OPTIONS adds server settings (for example "-c synchronous_commit=off" to fill a large
# store sooner when only the dashboard's figures are wanted).
set -euo pipefail

build=${1:-build/default}
storages=${2:-sqlite postgresql}
sizes=${3:-10000 100000 1000000}
page_loads=${4:-100}
filters=${FILTERS:-from=$(date -u -d '60 days ago' +%F)&to=$(date -u +%F)&tz=UTC%2B05%3A30&platform=2}
source "$(dirname "$0")/figures_setup.sh"
load=("$build/tools/collector-load/orvane-collector-load")

make_documents
echo "documents: $(wc -l <"$work/documents.jsonl") from seeded runs"

for storage in $storages; do
  if [[ $storage == sqlite ]]; then
    store="$work/scale.sqlite"
  else
    start_postgres "${PG_OPTIONS:-}"
    store="postgresql://orvane@127.0.0.1:$pg_port/postgres"
  fi
  start_collector "$store" --load-test-clock
  stored=0
  for size in $sizes; do
    "${load[@]}" --port "$port" --documents "$work/documents.jsonl" --sessions $((size - stored)) --concurrency 16 \
      --days 90 --label "$storage-to-$size"
    stored=$size
    "${load[@]}" --port "$port" --routes 20 --label "$storage-routes-at-$size"
    "${load[@]}" --port "$port" --routes 20 --query "$filters" --label "$storage-filtered-routes-at-$size"
  done
  for _ in $(seq "$page_loads"); do curl -sf "http://127.0.0.1:$port/" >/dev/null; done
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$collector_pid/status")
  echo "{\"label\":\"$storage-memory\",\"stored\":$stored,\"page_loads\":$page_loads,\"rss_mb\":$((rss / 1024))}"
  stop_collector
done
