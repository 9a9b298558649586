#!/usr/bin/env bash
# run_canvas_gui_test.sh BUILD_DIR SANITIZED
# Copies the patch and its abstractions to a folder whose name needs quoting
# in Tcl, and runs it in pd with the real pd-gui under Xvfb; a Tcl plug-in
# (plugin/) drives the objects and checks the windows, items and titles.
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
dir="$tmp/odd {dir} [x] \$y"
mkdir -p "$dir" && cp "$here"/*.pd "$dir/"
VEXA_PATCH_DIR="$dir" bash "$here/../../run_pd_gui.sh" "$dir" "$sanitized" "$here/canvas_gui.expected" -- \
  -path "$build" -lib vexa -path "$here/plugin" -open canvas_gui.pd
