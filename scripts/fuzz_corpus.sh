#!/usr/bin/env bash
# fuzz_corpus.sh: writes the fuzz targets' seed corpora afresh into fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${VEXA_CORPUS_BUILD:-$root/build-corpus}
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF >/dev/null
cmake --build "$dir" --target vexa_fuzz_corpus -j "${VEXA_JOBS:-$(nproc)}" >/dev/null
rm -rf "$root/fuzz/corpus"
"$dir/fuzz/vexa_fuzz_corpus" "$root/fuzz/corpus"
for t in "$root"/fuzz/corpus/*; do
  echo "$(basename "$t"): $(ls "$t" | wc -l) files, $(du -sb "$t" | cut -f1) bytes"
done
