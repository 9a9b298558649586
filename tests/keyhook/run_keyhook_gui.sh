#!/usr/bin/env bash
# run_keyhook_gui.sh BUILD_DIR SANITIZED: the library with its key hook in the
# real pd-gui under Xvfb; a Tcl plug-in sends keys into a patch (gui/).
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$here/gui" && bash "$here/../run_xvfb.sh" 1280x1024x24 env "${env[@]}" timeout -k 5 60 \
    pd -noprefs -stderr -noaudio -nomidi \
    -path "$build" -lib vexa -path "$here/gui" -open keys.pd ) >"$out" 2>&1
rc=$?
cat "$out"
bash "$here/../check_output.sh" "$out" $rc "$here/gui/keys.expected"
