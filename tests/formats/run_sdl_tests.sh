#!/usr/bin/env bash
# run_sdl_tests.sh BUILD_DIR PLUGIN_DIR SANITIZED DEPTH
# Runs the display-window tests of the test plug-in inside pd, under Xvfb
# with a screen of DEPTH bits per pixel and SDL's X11 driver.
build=$1; plugin=$2; sanitized=$3; depth=$4
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
env=(SDL_VIDEODRIVER=x11 "GTEST_FILTER=${GTEST_FILTER:-FormatsSdl*}")
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)"
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"
        "UBSAN_OPTIONS=print_stacktrace=1")
fi
bash "$here/run_xvfb.sh" "800x600x$depth" env "${env[@]}" timeout -k 5 120 \
  pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi \
  -path "$build" -path "$plugin" -lib vexa_test >"$out" 2>&1
rc=$?
cat "$out"
fail=0
bash "$here/check_output.sh" "$out" $rc "$here/host/host.expected" || fail=1
grep -q "FormatsSdl" "$out" || { echo "FAIL: no display-window test ran"; fail=1; }
if [ $rc -ne 0 ]; then echo "FAIL: pd exited with $rc"; fail=1; fi
exit $fail
