#!/usr/bin/env bash
# run_patch.sh BUILD_DIR PATCH.pd SANITIZED
# Runs PATCH.pd in the host and judges its console with check_output.sh
# against PATCH.expected and PATCH.absent.
build=$1; patch=$2; sanitized=$3
dir=$(dirname "$patch"); name=$(basename "$patch" .pd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
( cd "$dir" && bash "$here/run_pd.sh" "$build" "$sanitized" 60 -open "$name.pd" -send "pd quit" ) >"$out"
rc=$?
cat "$out"
bash "$here/check_output.sh" "$out" $rc "$dir/$name.expected" "$dir/$name.absent"
