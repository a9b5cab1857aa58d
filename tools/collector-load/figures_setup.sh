# What both figure scripts share, sourced after they set $build: a scratch folder a PostgreSQL
# server may write in (the user nobody runs it when the script runs as root), a collector
# started and stopped on a store, the real documents of seeded autoplay runs, and a PostgreSQL
# server in the scratch folder. Everything they start is stopped at exit.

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

# Starts a collector on store $1, with the options that follow, and sets $port.
start_collector() {
  "$build/tools/collector/orvane-collector" --port 0 --db "$@" >"$work/port" 2>"$work/collector.log" &
  collector_pid=$!
  for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
  port=$(head -1 "$work/port")
}
stop_collector() {
  kill "$collector_pid"
  wait "$collector_pid" 2>/dev/null || true
  collector_pid=
}

# Eight seeded autoplay runs upload to a scratch collector; its --dump, one document a line, is
# $work/documents.jsonl.
make_documents() {
  start_collector "$work/seed.sqlite"
  for seed in 1 2 3 4 5 6 7 8; do
    "$build/apps/orvane-runner" --headless --autoplay --levels $((3 + seed)) --seed "$seed" \
      --data-dir "$work/run$seed" --services-url "http://127.0.0.1:$port/v" >/dev/null 2>&1
  done
  stop_collector
  "$build/tools/collector/orvane-collector" --db "$work/seed.sqlite" --dump >"$work/documents.jsonl"
}

# A PostgreSQL server in $work/pg with the server settings in $1; sets $pg_port.
start_postgres() {
  "${as_server[@]}" "$pg/initdb" -D "$work/pg" -U orvane --auth=trust -E UTF8 --no-sync >/dev/null
  pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  "${as_server[@]}" "$pg/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-p $pg_port -k $work -c listen_addresses=127.0.0.1 ${1:-}" start >/dev/null
}
