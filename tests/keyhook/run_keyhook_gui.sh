#!/usr/bin/env bash
# run_keyhook_gui.sh BUILD_DIR SANITIZED: the library with its key hook in the
# real pd-gui under Xvfb; a Tcl plug-in sends keys into a patch (gui/).
build=$(cd "$1" && pwd); sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../run_pd_gui.sh" "$here/gui" "$sanitized" "$here/gui/keys.expected" -- \
  -path "$build" -lib vexa -path "$here/gui" -open keys.pd
