#!/usr/bin/env bash
# Measures what one collector sustains on each storage, with real session documents:
#   tools/collector-load/load_figures.sh [BUILD_DIR] [SESSIONS] [CONCURRENCY] [REPEATS]
# Seeded autoplay runs upload their sessions to a scratch collector; its --dump is the set of
# documents the load tool replays with fresh keys. Then, for SQLite and for a PostgreSQL server
# started in a temporary folder (as the user nobody when run as root), a fresh collector takes
# SESSIONS posts REPEATS times over; each run prints one JSON line of figures.
set -euo pipefail

build=${1:-build/default}
sessions=${2:-4000}
concurrency=${3:-16}
repeats=${4:-3}
source "$(dirname "$0")/figures_setup.sh"

make_documents
echo "documents: $(wc -l <"$work/documents.jsonl") from seeded runs, $(($(wc -c <"$work/documents.jsonl") / $(wc -l <"$work/documents.jsonl"))) bytes each on average"

start_postgres

for run in $(seq "$repeats"); do
  for storage in sqlite postgresql; do
    if [[ $storage == sqlite ]]; then
      store="$work/load$run.sqlite"
    else
      "${as_server[@]}" "$pg/psql" -h 127.0.0.1 -p "$pg_port" -U orvane -d postgres -qc "CREATE DATABASE load$run" >/dev/null
      store="postgresql://orvane@127.0.0.1:$pg_port/load$run"
    fi
    start_collector "$store"
    "$build/tools/collector-load/orvane-collector-load" --port "$port" --documents "$work/documents.jsonl" \
      --sessions "$sessions" --concurrency "$concurrency" --label "$storage-$run" || true
    stop_collector
  done
done
