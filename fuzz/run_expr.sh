#!/usr/bin/env bash
# run_expr.sh BUILD_DIR replay|fuzz SANITIZED [arguments...]
# Runs the #expr target in the host: replays the files and folders named
# (with the plain or sanitizer build), or runs libFuzzer with the arguments
# (with the fuzz build, whose plug-in holds the library).
build=$1; mode=$2; sanitized=$3; shift 3
here=$(cd "$(dirname "$0")/.." && pwd)
VEXA_FUZZ_EXPR_ARGS=$(printf '%s\n' "$@")
export VEXA_FUZZ_EXPR_ARGS
plugin=$build/fuzz/plugin
if [ "$mode" = fuzz ]; then
  # clang's sanitizer runtime first; the host itself is not instrumented
  rt=$(clang++ -print-file-name=libclang_rt.asan-x86_64.so 2>/dev/null || clang++-14 -print-file-name=libclang_rt.asan-x86_64.so)
  exec env LD_PRELOAD="$rt" ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy \
    pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi -path "$plugin" -lib fuzz_expr
fi
out=$(mktemp); trap 'rm -f "$out"' EXIT
bash "$here/tests/run_pd.sh" "$build" "$sanitized" 300 -path "$plugin" -lib fuzz_expr >"$out"
rc=$?
tail -5 "$out"
fail=0
bash "$here/tests/check_output.sh" "$out" $rc "$here/fuzz/expr.expected" || fail=1
[ $rc -eq 0 ] || { echo "FAIL: pd exited with $rc"; fail=1; }
exit $fail
