#!/usr/bin/env bash
# fuzz_corpus.sh: writes the fuzz targets' seed corpora afresh into fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${VEXA_CORPUS_BUILD:-$root/build-corpus}
# a build of its own unless told otherwise; an existing one keeps its options
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF)
[ -f "$dir/CMakeCache.txt" ] && opts=()
cmake -S "$root" -B "$dir" "${opts[@]}" >/dev/null
cmake --build "$dir" --target vexa_fuzz_corpus -j "${VEXA_JOBS:-$(nproc)}" >/dev/null
rm -rf "$root/fuzz/corpus"
"$dir/fuzz/vexa_fuzz_corpus" "$root/fuzz/corpus"
for t in "$root"/fuzz/corpus/*; do
  echo "$(basename "$t"): $(ls "$t" | wc -l) files, $(du -sb "$t" | cut -f1) bytes"
done
