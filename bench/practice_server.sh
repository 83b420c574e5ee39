#!/usr/bin/env bash
# Times the practice's day-to-day operations on a private server: a single desk's folder imported
# into a new practice, a backup of it (pg_dump, read back whole), a restore of that backup.
#   bench/practice_server.sh <build folder> [desk folder made by generate]
# Without a desk folder, one of 100,000 patients is generated first (about a minute).
# The server is the tests' own (scripts/test-server.sh): a Unix socket, fsync off.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tavolix-practice-XXXXXX")
server="$work/server"
trap 'bash "$here/scripts/test-server.sh" stop "$server"; rm -rf "$work"' EXIT

desk=${2:-}
if [[ -z $desk ]]; then
  desk="$work/desk"
  "$build/bench/generate" "$desk"
fi
# The server runs as postgres when this runs as root: its folder must be reachable.
chmod 755 "$work"
bash "$here/scripts/test-server.sh" start "$server"
connection=$(cat "$server/connection")
PGPASSFILE="$server/pgpass" psql -qX -h "$server" -p "$(sed 's/.*port=\([0-9]*\).*/\1/' "$server/connection")" \
  -U tavolix_admin -d postgres -c "CREATE DATABASE cabinet"
cabinet=("$build/tavolix-cabinet")
"${cabinet[@]}" creer --serveur "$connection dbname=cabinet"

timed() {
  local label=$1; shift
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/out.log" 2>&1 || { cat "$work/out.log"; exit 1; }
  end=$(date +%s.%N)
  printf '| %s | %.1f s |\n' "$label" "$(echo "$end - $start" | bc)"
}
mkdir -p "$work/backups"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| operation | time |"
echo "|---|---|"
timed "import of the desk folder (tavolix-cabinet reprendre)" "${cabinet[@]}" reprendre "$desk" --serveur "$connection dbname=cabinet"
timed "backup (pg_dump custom format, read back by pg_restore --list)" "${cabinet[@]}" sauvegarder "$work/backups" --serveur "$connection dbname=cabinet"
timed "restore into a new base, checked, switched to" "${cabinet[@]}" restaurer "$work/backups"/cabinet-*.dump --serveur "$connection dbname=cabinet"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
