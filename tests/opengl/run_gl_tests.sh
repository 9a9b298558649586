#!/usr/bin/env bash
# run_gl_tests.sh BUILD_DIR PLUGIN_DIR SANITIZED [gtest filter]
# Loads vexa and then vexa_gltest into pd; the plug-in makes an OpenGL
# context current, runs GoogleTest and quits pd with its result.
build=$1; plugin=$2; sanitized=$3
[ -n "$4" ] && export GTEST_FILTER=$4
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
# Mesa's software rasteriser, whatever the machine has
export EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
bash "$here/run_pd.sh" "$build" "$sanitized" 300 -path "$plugin" -lib vexa_gltest >"$out"
rc=$?
cat "$out"
fail=0
bash "$here/check_output.sh" "$out" $rc "$here/host/host.expected" || fail=1
if [ $rc -ne 0 ] && [ $rc -ne 124 ] && [ $rc -ne 137 ]; then echo "FAIL: pd exited with $rc"; fail=1; fi
exit $fail
