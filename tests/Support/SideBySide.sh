#!/bin/sh
# Runs shards of a GoogleTest program side by side, each writing to a log of its own, then
# prints the logs one after the other. Fails when any shard fails.
# Usage: SideBySide.sh <total shards> "<shard> <shard> ..." <program> [arguments...]
total=$1
shards=$2
shift 2
logs=$(mktemp -d) || exit 1
pids=""
for shard in $shards; do
  GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$shard "$@" > "$logs/$shard.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
for shard in $shards; do
  echo "=== shard $shard of $total"
  cat "$logs/$shard.log"
done
rm -rf "$logs"
exit $status
