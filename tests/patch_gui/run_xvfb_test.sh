#!/usr/bin/env bash
# run_xvfb_test.sh BUILD_DIR SANITIZED
# Opens xvfb_view.pd in pd with the real pd-gui under Xvfb; the Tcl plug-in
# in plugin/ inspects and drives the patch-window objects and quits pd.
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../run_pd_gui.sh" "$here" "$sanitized" "$here/xvfb_view.expected" "$here/xvfb_view.absent" -- \
  -path "$build" -lib vexa -path "$here/plugin" -open xvfb_view.pd
