#!/usr/bin/env bash
# run_demo.sh BUILD_DIR SANITIZED: runs examples/demo.pd as scripts/demo.sh does.
build=$1; sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
tests=$(dirname "$here")
out=$(mktemp); trap 'rm -f "$out"' EXIT
( cd "$tests/../examples" && bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -open demo.pd -send "pd quit" ) >"$out"
rc=$?
cat "$out"
bash "$tests/check_output.sh" "$out" $rc "$here/demo.expected"
