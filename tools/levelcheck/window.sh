#!/bin/sh
# Runs a levelcheck command on a window of COUNT consecutive level positions drawn from the commit
# hash, so the slow sanitizer build checks other levels on each commit and the same ones on a rerun.
#   window.sh SOURCE_DIR COUNT COMMAND [ARGUMENTS...]   (the command gets --positions FROM-TO last)
set -eu
src="$1"
count="$2"
shift 2
levels=$(grep -c '"level"' "$src/content/levels/sequence.json")
seed=$(git -C "$src" rev-parse HEAD 2>/dev/null || echo 0)
# The first eight hex digits of the hash pick the window's start.
start=$(( $(printf '%d' "0x$(printf '%s' "$seed" | cut -c1-8 | tr -cd '0-9a-f' | sed 's/^$/0/')") % (levels - count + 1) ))
end=$((start + count - 1))
echo "window: positions $start-$end of $levels"
exec "$@" --positions "$start-$end"
