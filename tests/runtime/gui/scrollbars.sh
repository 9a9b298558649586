#!/usr/bin/env bash
# scrollbars.sh BUILD_DIR SANITIZED SOURCE_DIR
# Opens patch windows at start-up in the real pd-gui under Xvfb, without the
# library and with it, and holds the scrollbars each window shows to
# scroll/scrollbars.expected: a help patch of Pd's own, one of ours and a
# patch whose boxes come close to the window's edges, all fitting their
# windows; a patch too big both ways, one too wide.
#
# With the library, the GUI reads pd's drawing of each window that maps
# before it is next idle, as it happens when the library's load has the
# windows open into an idle GUI. The first window to open is the one that
# meets that moment, so the runs with the library take turns at opening
# first each window drawn close to its edges (where scrollbars sized for a
# window not yet laid out stay). Without the library the GUI settles first:
# the windows show what they are meant to.
build=$(cd "$1" && pwd); sanitized=$2; src=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
snug=(/usr/share/puredata/doc/5.reference/vline~-help.pd "$here/scroll/snug.pd")
others=("$src/doc/flow_classes/#io.grid-help.pd" "$here/scroll/overflow.pd" "$here/scroll/wide.pd")
for p in "${snug[@]}" "${others[@]}"; do
  [ -f "$p" ] || { echo "FAIL: no patch $p"; exit 1; }
done
windows=$((${#snug[@]} + ${#others[@]}))

# run NAME MODE FIRST PD_ENV... -- PD_ARGUMENTS...: the patches open with
# snug[FIRST] first.
run() {
  local name=$1 mode=$2 first=$3; shift 3
  local env=(SDL_VIDEODRIVER=dummy VEXA_SCROLL_MODE=$mode VEXA_SCROLL_WINDOWS=$windows
             "VEXA_SCROLL_OUT=$tmp/$name")
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local open=() i p
  for i in "${!snug[@]}"; do
    p=${snug[(first + i) % ${#snug[@]}]}
    open+=(-open "$p")
  done
  for p in "${others[@]}"; do open+=(-open "$p"); done
  ( cd "$tmp" && bash "$here/../../run_xvfb.sh" 1280x1024x24 env "${env[@]}" timeout -k 5 120 \
      pd -noprefs -stderr -noaudio -nomidi -path "$here/scroll" "$@" "${open[@]}" ) >"$tmp/$name.log" 2>&1
}

asan=()
if [ "$sanitized" = 1 ]; then
  asan=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
names=(without)
run without settled 0 --
for round in 0 1 2; do
  names+=(with-$round)
  run with-$round early $round "${asan[@]}" -- -path "$build" -lib vexa
done

status=0
for name in "${names[@]}"; do
  case $name in without) what="without the library";; *) what="with the library (run ${name#with-})";; esac
  echo "== $what:"
  cat "$tmp/$name" 2>/dev/null || { echo "(no result)"; cat "$tmp/$name.log"; }
  if ! diff -u "$here/scroll/scrollbars.expected" "$tmp/$name" >/dev/null 2>&1; then
    echo "FAIL: the scrollbars $what are not the expected ones:"
    diff -u "$here/scroll/scrollbars.expected" "$tmp/$name"
    status=1
  fi
done
[ $status = 0 ] && echo "PASS: the same scrollbars with and without the library"
exit $status
