#!/usr/bin/env bash
# run_xvfb_test.sh BUILD_DIR SANITIZED
# Opens xvfb_view.pd in pd with the real pd-gui under Xvfb; the Tcl plug-in
# in plugin/ inspects and drives the patch-window objects and quits pd.
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$here" && bash "$here/../run_xvfb.sh" 1280x1024x24 env "${env[@]}" timeout -k 5 60 \
    pd -noprefs -stderr -noaudio -nomidi \
    -path "$build" -lib vexa -path "$here/plugin" -open xvfb_view.pd ) >"$out" 2>&1
rc=$?
cat "$out"
bash "$here/../check_output.sh" "$out" $rc "$here/xvfb_view.expected" "$here/xvfb_view.absent"
