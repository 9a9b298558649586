#!/usr/bin/env bash
# not_on_path.sh BUILD_DIR TEST_PLUGIN_DIR SANITIZED
# Loads vexa by its full file name, with no search path leading to it: setup
# says so, takes the folder the plug-in was loaded from (the folder tests of
# the test plug-in check), and goes on.
build=$(cd "$1" && pwd); plugin=$(cd "$2" && pwd); sanitized=$3
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
printf '#N canvas 0 0 450 300 12;\n#X obj 10 10 print still-working;\n#X last after setup;\n' >"$tmp/p.pd"
printf 'vexa.pd_linux was not found via the -path!\nstill-working: after setup\n[  PASSED  ]\n' >"$tmp/p.expected"
( cd "$tmp" && GTEST_FILTER="Setup.FoldersAndPaths:Setup.FindsFilesInTheDataPath" bash "$here/run_pd.sh" "$tmp/nowhere" "$sanitized" 60 -lib "$build/vexa/vexa" \
    -path "$plugin" -lib vexa_test -open p.pd ) >"$tmp/out"
rc=$?
cat "$tmp/out"
bash "$here/check_output.sh" "$tmp/out" $rc "$tmp/p.expected"
