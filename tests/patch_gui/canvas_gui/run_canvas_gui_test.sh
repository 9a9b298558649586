#!/usr/bin/env bash
# run_canvas_gui_test.sh BUILD_DIR SANITIZED
# Copies the patch and its abstractions to a folder whose name needs quoting
# in Tcl, and runs it in pd with the real pd-gui under Xvfb; a Tcl plug-in
# (plugin/) drives the objects and checks the windows, items and titles.
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd); tests=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
dir="$tmp/odd {dir} [x] \$y"
mkdir -p "$dir" && cp "$here"/*.pd "$dir/"
out=$tmp/out
env=(SDL_VIDEODRIVER=dummy "VEXA_PATCH_DIR=$dir")
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$dir" && bash "$tests/run_xvfb.sh" 1280x1024x24 env "${env[@]}" timeout -k 5 60 \
    pd -noprefs -stderr -noaudio -nomidi \
    -path "$build" -lib vexa -path "$here/plugin" -open canvas_gui.pd ) >"$out" 2>&1
rc=$?
cat "$out"
bash "$tests/check_output.sh" "$out" $rc "$here/canvas_gui.expected"
