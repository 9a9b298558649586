#!/usr/bin/env bash
# run.sh [BUILD_DIR]: the pipeline benchmark. Runs pipeline.pd in pd -batch
# with the library of BUILD_DIR (default: build-release, made with
#   bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release)
# and, when numpy can be imported, numpy_ref.py on the same frames; prints
# the time per frame and frames per second of each, and the ratio of the
# times (vexa / numpy: below 1, vexa is faster).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
vexa=$(mktemp); numpy=$(mktemp); trap 'rm -f "$vexa" "$numpy"' EXIT

(cd "$here" && bash "$root/tests/run_pd.sh" "$build" 0 300 -open pipeline.pd -send "pd quit") >"$vexa"
if ! grep -q -- '-ms: ' "$vexa"; then
  cat "$vexa"
  echo "run.sh: the patch printed no figures" >&2
  exit 1
fi
for py in python3 /usr/bin/python3; do
  if "$py" -c 'import numpy' 2>/dev/null; then
    "$py" "$here/numpy_ref.py" >"$numpy"
    break
  fi
done
[ -s "$numpy" ] || echo "(numpy not found: python3-numpy gives the reference figures)"

awk -v numpy="$numpy" '
  function read(file, into,   l, f) {
    while ((getline l < file) > 0) {
      if (split(l, f, ": ") == 2) into[f[1]] = f[2]
    }
  }
  BEGIN {
    read(ARGV[1], v); read(numpy, n); ARGV[1] = ""
    printf "%-16s %12s %10s %12s %10s %12s\n", "frame", "vexa ms", "vexa fps", "numpy ms", "numpy fps", "vexa/numpy"
    split("add_1080p chain4_480p chain4_1080p inner3x3_480p", labels, " ")
    for (i = 1; i in labels; i++) {
      k = labels[i]
      if (!((k "-ms") in v)) continue
      if ((k "-ms") in n)
        printf "%-16s %12.3f %10.1f %12.3f %10.1f %12.2f\n", k, v[k "-ms"], v[k "-fps"], n[k "-ms"], n[k "-fps"], v[k "-ms"] / n[k "-ms"]
      else
        printf "%-16s %12.3f %10.1f %12s %10s %12s\n", k, v[k "-ms"], v[k "-fps"], "-", "-", "-"
    }
  }' "$vexa"
