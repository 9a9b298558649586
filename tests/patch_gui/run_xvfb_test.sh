#!/usr/bin/env bash
# run_xvfb_test.sh BUILD_DIR SANITIZED [CASE]
# Opens a patch in pd with the real pd-gui under Xvfb; a Tcl plug-in inspects
# and drives the patch-window objects and quits pd. Without CASE: xvfb_view.pd
# here, its plug-in in plugin/; with CASE: the folder CASE holds the patch
# CASE.pd, its plug-in and CASE.expected / CASE.absent.
build=$(cd "$1" && pwd); sanitized=$2; case=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "$case" ]; then dir=$here/$case; plugin=$dir; name=$case
else dir=$here; plugin=$here/plugin; name=xvfb_view; fi
bash "$here/../run_pd_gui.sh" "$dir" "$sanitized" "$dir/$name.expected" "$dir/$name.absent" -- \
  -path "$build" -lib vexa -path "$plugin" -open "$name.pd"
