#!/usr/bin/env bash
# run_socket_test.sh BUILD_DIR GUI_CAPTURE PATCH.pd SANITIZED
# Runs PATCH.pd in pd connected to gui_capture, which records the Tcl and
# answers by PATCH.rules. The console is judged by PATCH.expected, the Tcl by
# PATCH.tcl (lines that must appear in order) and PATCH.tcl-absent.
build=$(cd "$1" && pwd); capture=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); patch=$3; sanitized=$4
dir=$(cd "$(dirname "$patch")" && pwd); name=$(basename "$patch" .pd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
fi
( cd "$dir" && env "${env[@]}" timeout -k 5 60 "$capture" "$tmp/tcl" "$dir/$name.rules" \
    pd -nrt -noprefs -stderr -noaudio -nomidi -path "$build" -lib vexa -open "$name.pd" ) >"$tmp/out" 2>&1
rc=$?
cat "$tmp/out"
echo "---- Tcl received"
sed -E -i 's/(v|\.)x[0-9a-f]{6,}/\1xADDR/g' "$tmp/tcl"
cut -c1-300 "$tmp/tcl"
fail=0
[ -s "$tmp/tcl" ] || { echo "FAIL: no Tcl received"; fail=1; }
bash "$here/../check_output.sh" "$tmp/out" $rc "$dir/$name.expected" "$dir/$name.absent" || fail=1
bash "$here/../check_output.sh" "$tmp/tcl" 0 "$dir/$name.tcl" "$dir/$name.tcl-absent" || fail=1
exit $fail
