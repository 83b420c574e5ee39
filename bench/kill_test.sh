#!/usr/bin/env bash
# Kills the program with SIGKILL while it posts, 30 times on one data folder, and compares
# the posts it reported with the posts found at the next opening (every page checked).
#   bench/kill_test.sh <build folder> [runs]
# A reported post that is not found, or a folder that no longer opens, is a failure.
set -uo pipefail
build=${1:?build folder}
runs=${2:-30}
killposts="$build/bench/killposts"
folder=$(mktemp -d "${TMPDIR:-/tmp}/tavolix-kill-XXXXXX")
trap 'rm -rf "$folder"' EXIT

reported_total=0 found_total=0 failures=0
for ((i = 1; i <= runs; i++)); do
  log="$folder/../kill-$$-$i.log"
  "$killposts" post "$folder/data" "run$i" >"$log" 2>&1 &
  pid=$!
  # Between 0.3 and 1.5 s: sometimes at start, mostly in the middle of a post.
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.3 + (r % 120) / 100 }')"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  reported=$(grep -E '^[0-9]+$' "$log" | tail -n 1)
  reported=${reported:-0}
  if ! found=$("$killposts" count "$folder/data" "run$i" 2>&1); then
    echo "run $i: the folder does not open: $found"
    failures=$((failures + 1))
    rm -f "$log"
    break
  fi
  rm -f "$log"
  # A post killed after its commit and before its report is found unreported: at most one.
  if ((found < reported || found > reported + 1)); then
    echo "run $i: reported $reported, found $found: FAIL"
    failures=$((failures + 1))
  else
    echo "run $i: reported $reported, found $found"
  fi
  reported_total=$((reported_total + reported))
  found_total=$((found_total + found))
done
echo "runs: $runs, posts reported: $reported_total, posts found: $found_total, failures: $failures"
((failures == 0))
