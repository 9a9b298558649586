#!/usr/bin/env bash
# open_patch.sh BUILD_DIR SANITIZED PATCH.pd
# Opens a help patch or an example in the host, in an empty folder, and
# fails on any error line, box that couldn't be created or sanitizer report.
build=$1; sanitized=$2; patch=$3
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); out=$(mktemp); trap 'rm -rf "$work" "$out"' EXIT
( cd "$work" && bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -open "$patch" -send "pd quit" ) >"$out"
rc=$?
cat "$out"
fail=0
bash "$tests/check_output.sh" "$out" $rc || fail=1
if grep -qiE "^error|error:" "$out"; then echo "FAIL: an error line"; fail=1; fi
exit $fail
