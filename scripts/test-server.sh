#!/usr/bin/env bash
# A private PostgreSQL server for one test run: a fresh cluster in a folder of its own, reached
# through a Unix socket in that folder only (no TCP port), stopped and removed at the end.
#   scripts/test-server.sh start FOLDER   make the cluster, start it, create the practice's owner
#   scripts/test-server.sh stop FOLDER    stop it (whatever state it is in) and remove the folder
# The tests run it without syncing to disk; TEST_SERVER_FSYNC=on keeps a practice server's
# durability (the benchmarks compare commits with it).
# The tests reach it through the file FOLDER/connection, which names the socket folder, the
# port, the administrator and his password file (libpq's PGPASSFILE): see tests/data/tempdataset.h.
set -euo pipefail

action=${1:-}
folder=${2:-}
[[ -n $action && -n $folder ]] || { echo "usage: $0 start|stop FOLDER" >&2; exit 2; }

bin=${PG_BIN:-}
if [[ -z $bin ]]; then
  for candidate in /usr/lib/postgresql/*/bin; do bin=$candidate; done
fi
if [[ $action == start && ! -x $bin/pg_ctl ]]; then
  echo "test-server: PostgreSQL n'est pas installé (paquet postgresql)" >&2
  exit 1
fi

# The server refuses to run as root: it then runs as the system's postgres user, who owns its folder.
as_server=()
server_user=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  server_user=postgres
  as_server=(runuser -u postgres --)
fi

case $action in
start)
  rm -rf "$folder"
  mkdir -p "$folder"
  chmod 700 "$folder"
  [[ $(id -u) -eq 0 ]] && chown "$server_user" "$folder"
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$password" > "$folder/admin-password"
  chmod 600 "$folder/admin-password"
  [[ $(id -u) -eq 0 ]] && chown "$server_user" "$folder/admin-password"
  "${as_server[@]}" "$bin/initdb" -D "$folder/cluster" -U tavolix_admin --pwfile="$folder/admin-password" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 \
    || { cat "$folder/initdb.log" >&2; exit 1; }
  rm -f "$folder/admin-password"
  port=$((20000 + RANDOM % 20000))
  # No TCP at all: the socket in the folder is the only door.
  "${as_server[@]}" "$bin/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $folder -p $port -c max_connections=100 -c fsync=${TEST_SERVER_FSYNC:-off}" start >/dev/null \
    || { cat "$folder/server.log" >&2; exit 1; }
  # The administrator's password for libpq, readable by the one who runs the tests.
  printf '*:%s:*:tavolix_admin:%s\n' "$port" "$password" > "$folder/pgpass"
  chmod 600 "$folder/pgpass"
  printf 'host=%s port=%s user=tavolix_admin passfile=%s\n' "$folder" "$port" "$folder/pgpass" > "$folder/connection"
  echo "test-server: started on $folder (port $port, socket only)"
  ;;
stop)
  if [[ -d $folder/cluster && -x $bin/pg_ctl ]]; then
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/cluster" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  ;;
*)
  echo "usage: $0 start|stop FOLDER" >&2; exit 2 ;;
esac
