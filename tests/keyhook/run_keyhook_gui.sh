#!/usr/bin/env bash
# run_keyhook_gui.sh BUILD_DIR SANITIZED [CASE]: the library with its key hook
# in the real pd-gui under Xvfb; a Tcl plug-in in the folder CASE (gui by
# default) sends keys into the patch there and quits pd. The console must
# show CASE/*.expected and nothing of CASE/*.absent; a patch the plug-in saves
# into VEXA_TYPING_OUT must hold every line of CASE/*.saved.
build=$(cd "$1" && pwd); sanitized=$2; case=${3:-gui}
here=$(cd "$(dirname "$0")" && pwd)
dir=$here/$case
patch=$(cd "$dir" && ls *.pd | head -1); name=${patch%.pd}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail=0
VEXA_TYPING_OUT="$work" bash "$here/../run_pd_gui.sh" "$dir" "$sanitized" "$dir/$name.expected" "$dir/$name.absent" -- \
  -path "$build" -lib vexa -path "$dir" -open "$patch" || fail=1
if [ -f "$dir/$name.saved" ]; then
  if [ ! -f "$work/$patch" ]; then echo "FAIL: the patch was not saved"; exit 1; fi
  cat "$work/$patch"
  while IFS= read -r l; do
    grep -qF -- "$l" "$work/$patch" || { echo "FAIL: the saved patch lacks: $l"; fail=1; }
  done <"$dir/$name.saved"
  if grep -q "Ã" "$work/$patch"; then echo "FAIL: the saved patch has a character split into bytes"; fail=1; fi
fi
exit $fail
