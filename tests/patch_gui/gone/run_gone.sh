#!/usr/bin/env bash
# run_gone.sh BUILD_DIR SANITIZED: gone.pd in the real pd-gui under Xvfb; its
# GUI objects are deleted while answers for them are still on the way.
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$here" && env "${env[@]}" timeout -k 5 60 xvfb-run -a pd -noprefs -stderr -noaudio -nomidi \
    -path "$build" -lib vexa -path "$here" -open gone.pd ) >"$out" 2>&1
rc=$?
cat "$out"
bash "$here/../../check_output.sh" "$out" $rc "$here/gone.expected" "$here/gone.absent"
