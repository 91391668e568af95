#!/usr/bin/env bash
# Starts or stops the private PostgreSQL cluster that the server tests run
# against: initdb into a temporary folder, reached only through a Unix socket
# in that folder, owned by the unprivileged "postgres" user when run as root.
#   pg-test-cluster.sh start STATE_FILE   writes the address, then the folder
#   pg-test-cluster.sh stop STATE_FILE    stops the server by its pid, removes all
set -euo pipefail

command=${1:?start or stop}
state=${2:?state file}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ]; then
  echo "PostgreSQL server programs not found (install postgresql-15)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  local dir pid
  dir=$(sed -n 2p "$state")
  if [ -n "$dir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    pid=$(head -n 1 "$dir/data/postmaster.pid")
    # SIGINT: fast shutdown, open sessions are ended.
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  case "$dir" in
    /tmp/qz-pg.*) rm -rf "$dir" ;;
  esac
  rm -f "$state"
}

case "$command" in
  start)
    stop_cluster
    dir=$(mktemp -d /tmp/qz-pg.XXXXXX)
    chmod 755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$dir"
    fi
    # Byte order and ASCII-only case folding, as the desktop database has them.
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    # Test data need not outlive a crash of the machine.
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir -c fsync=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    mkdir -p "$(dirname "$state")"
    printf 'postgresql:///postgres?host=%s&user=postgres\n%s\n' "$dir" "$dir" >"$state"
    echo "PostgreSQL test cluster in $dir"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "usage: $0 start|stop STATE_FILE" >&2
    exit 2
    ;;
esac
