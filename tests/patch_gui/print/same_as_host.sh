#!/usr/bin/env bash
# same_as_host.sh BUILD_DIR SANITIZED PATCH
# Runs PATCH in the host without the library and with it (which takes over
# print) and fails unless the console shows the same lines.
build=$1; sanitized=$2; patch=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
dir=$(dirname "$patch"); name=$(basename "$patch")
(cd "$dir" && VEXA_MAIN_LIB= bash "$here/run_pd.sh" "$build" "$sanitized" 60 -open "$name" -send "pd quit") >"$work/host.txt"
rc=$?
bash "$here/check_output.sh" "$work/host.txt" $rc || exit 1
(cd "$dir" && bash "$here/run_pd.sh" "$build" "$sanitized" 60 -open "$name" -send "pd quit") >"$work/vexa.txt"
rc=$?
bash "$here/check_output.sh" "$work/vexa.txt" $rc || { cat "$work/vexa.txt"; exit 1; }
# What the library says when it loads is no print line.
grep -v -e '^vexa' -e '^Vexa' "$work/vexa.txt" >"$work/vexa.lines"
if [ "$(wc -l <"$work/host.txt")" -lt 20 ]; then cat "$work/host.txt"; echo "FAIL: the host printed too little"; exit 1; fi
diff -u "$work/host.txt" "$work/vexa.lines" || { echo "FAIL: print with the library differs from the host's"; exit 1; }
echo "same $(wc -l <"$work/host.txt") lines"
