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

# Starts a collector on store $1 and sets $port.
start_collector() {
  "$build/tools/collector/orvane-collector" --port 0 --db "$1" >"$work/port" 2>"$work/collector.log" &
  collector_pid=$!
  for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
  port=$(head -1 "$work/port")
}
stop_collector() {
  kill "$collector_pid"
  wait "$collector_pid" 2>/dev/null || true
  collector_pid=
}

start_collector "$work/seed.sqlite"
for seed in 1 2 3 4 5 6 7 8; do
  "$build/apps/orvane-runner" --headless --autoplay --levels $((3 + seed)) --seed "$seed" \
    --data-dir "$work/run$seed" --services-url "http://127.0.0.1:$port/v" >/dev/null 2>&1
done
stop_collector
"$build/tools/collector/orvane-collector" --db "$work/seed.sqlite" --dump >"$work/documents.jsonl"
echo "documents: $(wc -l <"$work/documents.jsonl") from seeded runs, $(($(wc -c <"$work/documents.jsonl") / $(wc -l <"$work/documents.jsonl"))) bytes each on average"

"${as_server[@]}" "$pg/initdb" -D "$work/pg" -U orvane --auth=trust -E UTF8 --no-sync >/dev/null
pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"${as_server[@]}" "$pg/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-p $pg_port -k $work -c listen_addresses=127.0.0.1" start >/dev/null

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
