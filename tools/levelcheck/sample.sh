#!/bin/sh
# levelcheck for vehicle 0 with the human-like trace and seed passes on a few levels drawn from the
# commit hash: each commit checks other levels, and a rerun of a commit checks the same ones. The
# seed pass counts toward the result; the trace figures are reported (levelcheck --strict makes them
# count once the levels meet them).
#   sample.sh LEVELCHECK SOURCE_DIR [more levelcheck arguments]
set -eu
bin="$1"
src="$2"
shift 2
seed=$(git -C "$src" rev-parse HEAD 2>/dev/null || echo unversioned)
echo "sample seed: $seed"
exec "$bin" --vehicles 0 --robust --seeds --sample "${QR_LEVELCHECK_SAMPLE:-6}" --sample-seed "$seed" "$@"
