#!/usr/bin/env bash
# run_pd.sh BUILD_DIR SANITIZED TIMEOUT [pd arguments...]
# Runs the host in batch mode with the built library, output on stdout.
# VEXA_MAIN_LIB names the plug-in loaded first (vexa by default; empty: none,
# for a test plug-in that holds the library itself).
build=$1; sanitized=$2; limit=$3; shift 3
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)"
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"
        "UBSAN_OPTIONS=print_stacktrace=1")
fi
main=${VEXA_MAIN_LIB-vexa}
exec env "${env[@]}" timeout -k 5 "$limit" pd -nogui -batch -nrt -noprefs -stderr \
  -noaudio -nomidi -path "$build" ${main:+-lib "$main"} "$@" 2>&1
