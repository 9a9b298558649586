#!/usr/bin/env bash
# Every test: sets up, then builds and tests the plain and the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)
status=0
for variant in plain sanitize; do
  dir=$root/build-test-$variant
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ $variant = sanitize ] && opts+=(-DVEXA_SANITIZE=ON -DVEXA_BENCH=OFF)
  echo "=== $variant build"
  bash "$root/scripts/build.sh" "$dir" "${opts[@]}"
  echo "=== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
done
exit $status
