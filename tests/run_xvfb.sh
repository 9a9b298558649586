#!/usr/bin/env bash
# run_xvfb.sh SCREEN COMMAND...
# Runs COMMAND with DISPLAY on a virtual X server of its own, whose screen 0 is
# SCREEN (WIDTHxHEIGHTxDEPTH, e.g. 1280x1024x24), and gives COMMAND's status.
# The server picks a free display number itself and says which (-displayfd),
# so that tests started at once never collide. -noreset: it must not restart
# when the last client leaves, or the next window of a test finds no display
# for a moment. The server never runs under the caller's LD_PRELOAD (the
# sanitizer runtime is meant for pd).
screen=$1; shift
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/display"
env -u LD_PRELOAD Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$tmp/display" \
  >"$tmp/log" 2>&1 &
pid=$!
if ! read -r -t 30 n <"$tmp/display" || [ -z "$n" ]; then
  echo "FAIL: Xvfb did not start:"; cat "$tmp/log"
  exit 1
fi
DISPLAY=:$n "$@"
