#!/usr/bin/env bash
# run_rival.sh BUILD_DIR RIVAL_DIR SANITIZED: loads a plug-in exporting names
# the library uses, then vexa, and runs a patch test: it must give the same
# console as without the rival, and no call may reach the rival.
build=$1; rival=$2; sanitized=$3
here=$(cd "$(dirname "$0")/.." && pwd)
patch=$here/drawing/patches/drawing_chain
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
{ echo "rival: loaded"; cat "$patch.expected"; } >"$tmp/expected"
( cd "$(dirname "$patch")" && VEXA_MAIN_LIB= bash "$here/run_pd.sh" "$build" "$sanitized" 60 \
    -path "$rival" -lib vexa_rival -lib vexa -open "$(basename "$patch").pd" -send "pd quit" ) >"$tmp/out"
rc=$?
cat "$tmp/out"
fail=0
bash "$here/check_output.sh" "$tmp/out" $rc "$tmp/expected" "$patch.absent" || fail=1
# every rival line but the one of its setup is a call that went astray
if grep "^rival: " "$tmp/out" | grep -qv "^rival: loaded"; then echo "FAIL: a call reached the rival"; fail=1; fi
exit $fail
