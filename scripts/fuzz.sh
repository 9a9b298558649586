#!/usr/bin/env bash
# fuzz.sh TARGET [SECONDS] [libFuzzer options...]: runs one fuzz target
# (grid_file, netpbm, jpeg, png or expr) for SECONDS (default 300) from its
# committed corpus. Inputs it finds new go to a scratch folder in the build,
# not the corpus; an input that crashes, leaks or times out is kept in
# fuzz/crashes/TARGET/. Needs clang with libFuzzer (clang, libclang-rt-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))
dir=${VEXA_FUZZ_BUILD:-$root/build-fuzz}
cc=${CC:-$(command -v clang-14 || command -v clang)}
cxx=${CXX:-$(command -v clang++-14 || command -v clang++)}
[ -d "$root/fuzz/corpus/$target" ] || { echo "fuzz.sh: no corpus for '$target'" >&2; exit 2; }
compilers=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")
[ -f "$dir/CMakeCache.txt" ] && compilers=()  # a configured build keeps its compiler
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
  -DVEXA_FUZZ=ON -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz_$target" -j "${VEXA_JOBS:-$(nproc)}" >/dev/null
crashes=$root/fuzz/crashes/$target
scratch=$dir/corpus/$target
mkdir -p "$crashes" "$scratch"
run=("$dir/fuzz/fuzz_$target")
[ "$target" = expr ] && run=(bash "$root/fuzz/run_expr.sh" "$dir" fuzz 1)
status=0
"${run[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$scratch" "$root/fuzz/corpus/$target" || status=$?
rmdir "$crashes" 2>/dev/null || echo "fuzz.sh: inputs kept in $crashes"
exit $status
