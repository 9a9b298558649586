#!/usr/bin/env bash
# run_pd_gui.sh DIR SANITIZED EXPECTED [ABSENT] -- PD_ARGUMENTS...
# Runs pd with the real pd-gui on a display of its own (run_xvfb.sh), from
# folder DIR, with the sanitizer runtime preloaded into pd when SANITIZED is
# 1; prints the console and judges it with check_output.sh against EXPECTED
# and ABSENT. The caller's environment reaches pd and its Tcl plug-ins.
dir=$1; sanitized=$2; expected=$3; shift 3
absent=
if [ "$1" != -- ]; then absent=$1; shift; fi
shift
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$dir" && bash "$here/run_xvfb.sh" 1280x1024x24 env "${env[@]}" timeout -k 5 60 \
    pd -noprefs -stderr -noaudio -nomidi "$@" ) >"$out" 2>&1
rc=$?
cat "$out"
bash "$here/check_output.sh" "$out" $rc "$expected" "$absent"
