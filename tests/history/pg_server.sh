#!/usr/bin/env bash
# A PostgreSQL 15 server of the tests' own: `setup DIR` makes a cluster in DIR and starts it on
# 127.0.0.1 at a free port (written to DIR/port) with its socket in DIR; `stop DIR` and
# `start DIR` stop it at once (as a crash would) and start it again; `teardown DIR` ends it and
# removes DIR. PostgreSQL refuses to run as root: as root the server runs as `nobody`.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
command=$1
dir=$2

as_server_user() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

free_port() {
  local port
  for _ in $(seq 1 100); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "no free port found" >&2
  return 1
}

start() {
  as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $(cat "$dir/port") -k $dir" start >/dev/null
}

stop() {
  as_server_user "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
}

case $command in
  setup)
    stop 2>/dev/null || true
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 755 "$dir"
    [[ $(id -u) -eq 0 ]] && chown nobody "$dir"
    as_server_user "$bin/initdb" -D "$dir/data" -U orvane --auth=trust -E UTF8 >/dev/null
    free_port >"$dir/port"
    start
    ;;
  start) start ;;
  stop) stop ;;
  teardown)
    stop
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 setup|start|stop|teardown DIR" >&2
    exit 2
    ;;
esac
