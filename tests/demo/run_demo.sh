#!/usr/bin/env bash
# run_demo.sh BUILD_DIR SANITIZED: runs examples/demo.pd as scripts/demo.sh does,
# in a temporary folder of its own.
build=$1; sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
tests=$(dirname "$here")
patch=$(cd "$tests/../examples" && pwd)/demo.pd
work=$(mktemp -d); out=$(mktemp); trap 'rm -rf "$work" "$out"' EXIT
( cd "$work" && bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -open "$patch" -send "pd quit" ) >"$out"
rc=$?
cat "$out"
bash "$tests/check_output.sh" "$out" $rc "$here/demo.expected" "$here/demo.absent"
