#!/usr/bin/env bash
# run_gui_test.sh BUILD_DIR TEST_PLUGIN_DIR SANITIZED
# Copies the library folder to a folder whose name needs quoting in Tcl and
# in Pd messages, and runs pd with the real pd-gui under Xvfb; a Tcl plug-in
# checks the menus and drives them (plugin/). The test plug-in
# provides classes whose boxes change their inlets while shown.
build=$(cd "$1" && pwd); plugin=$(cd "$2" && pwd); sanitized=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
lib="$tmp/odd {dir} [x] \$y"
mkdir -p "$lib" && cp -r "$build/vexa" "$lib/"
VEXA_EXPECTED_DIR="$lib/vexa" VEXA_TEST_CLASSES_ONLY=1 \
  bash "$here/../../run_pd_gui.sh" "$here" "$sanitized" "$here/gui.expected" -- \
  -path "$lib" -path "$plugin" -lib vexa_test -path "$here/plugin" -open gui.pd
