#!/usr/bin/env bash
# not_on_path.sh BUILD_DIR TEST_PLUGIN_DIR SANITIZED
# Loads the library by its full file name, with no search path leading to it:
# setup says so, takes the folder the plug-in was loaded from (the folder
# tests of the test plug-in check), and goes on. The test plug-in, which holds
# the library, is loaded from a copy of the library folder.
build=$(cd "$1" && pwd); plugin=$(cd "$2" && pwd); sanitized=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
printf '#N canvas 0 0 450 300 12;\n#X obj 10 10 print still-working;\n#X last after setup;\n' >"$tmp/p.pd"
printf 'vexa.pd_linux was not found via the -path!\nstill-working: after setup\n[  PASSED  ]\n' >"$tmp/p.expected"
mkdir "$tmp/lib" && cp -r "$build/vexa" "$tmp/lib/vexa" && cp "$plugin/vexa_test.pd_linux" "$tmp/lib/vexa/"
( cd "$tmp" && GTEST_FILTER="Setup.FoldersAndPaths:Setup.FindsFilesInTheDataPath" VEXA_MAIN_LIB= bash "$here/run_pd.sh" "$tmp/nowhere" "$sanitized" 60 \
    -lib "$tmp/lib/vexa/vexa_test" -open p.pd ) >"$tmp/out"
rc=$?
cat "$tmp/out"
bash "$here/check_output.sh" "$tmp/out" $rc "$tmp/p.expected"
