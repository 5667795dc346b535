#!/bin/sh
# Runs the shards of a GoogleTest program in lanes side by side: lane k runs shards k, k + lanes,
# ... one after the other. Each shard writes to a log of its own; the logs are printed in turn
# once all are done. Fails when any shard fails.
# Usage: SideBySide.sh <total shards> <lanes> <program> [arguments...]
total=$1
lanes=$2
shift 2
logs=$(mktemp -d) || exit 1
pids=""
lane=0
while [ "$lane" -lt "$lanes" ]; do
  (
    status=0
    shard=$lane
    while [ "$shard" -lt "$total" ]; do
      GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$shard "$@" > "$logs/$shard.log" 2>&1 || status=1
      shard=$((shard + lanes))
    done
    exit $status
  ) &
  pids="$pids $!"
  lane=$((lane + 1))
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
shard=0
while [ "$shard" -lt "$total" ]; do
  echo "=== shard $shard of $total"
  cat "$logs/$shard.log"
  shard=$((shard + 1))
done
rm -rf "$logs"
exit $status
