#!/usr/bin/env bash
# run_host_tests.sh BUILD_DIR PLUGIN_DIR SANITIZED [gtest filter]
# Loads the test plug-in (VEXA_TEST_LIB, vexa_test by default), which holds
# the library, into pd; the plug-in runs GoogleTest and quits pd with its result. Fails on
# a failed test, a sanitizer report, a timeout, or a run that never reached
# the end of the tests (host.expected).
build=$1; plugin=$2; sanitized=$3
[ -n "$4" ] && export GTEST_FILTER=$4
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
VEXA_MAIN_LIB= bash "$here/run_pd.sh" "$build" "$sanitized" 300 -path "$plugin" -lib "${VEXA_TEST_LIB:-vexa_test}" >"$out"
rc=$?
cat "$out"
fail=0
bash "$here/check_output.sh" "$out" $rc "$here/host/host.expected" || fail=1
if [ $rc -ne 0 ] && [ $rc -ne 124 ] && [ $rc -ne 137 ]; then echo "FAIL: pd exited with $rc"; fail=1; fi
exit $fail
