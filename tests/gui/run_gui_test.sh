#!/usr/bin/env bash
# run_gui_test.sh BUILD_DIR SANITIZED
# Copies the library folder to a folder whose name needs quoting in Tcl and
# in Pd messages, and runs pd with the real pd-gui under Xvfb; a Tcl plug-in
# checks the menus and drives them (tests/gui/plugin).
build=$1; sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
lib="$tmp/odd {dir} [x] \$y"
mkdir -p "$lib" && cp -r "$build/vexa" "$lib/"
out=$tmp/out
env=(SDL_VIDEODRIVER=dummy "VEXA_EXPECTED_DIR=$lib/vexa")
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0")
fi
( cd "$here" && env "${env[@]}" timeout -k 5 60 xvfb-run -a pd -noprefs -stderr -noaudio -nomidi \
    -path "$lib" -lib vexa -path "$here/plugin" -open gui.pd ) >"$out" 2>&1
rc=$?
cat "$out"
fail=0
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then echo "FAIL: timeout"; fail=1; fi
if grep -qE "ERROR: AddressSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" "$out"; then
  echo "FAIL: sanitizer report"; fail=1
fi
if grep -q "consistency check failed" "$out"; then echo "FAIL: the host found an inconsistency"; fail=1; fi
awk -v out="$out" '
  BEGIN { while ((getline l < out) > 0) lines[n++] = l; i = 0 }
  /^#allow / { next }
  { want = $0; found = 0
    for (; i < n; i++) if (index(lines[i], want)) { found = 1; i++; break }
    if (!found) { print "FAIL: missing expected line: " want; bad = 1; exit } }
  END { exit bad }' "$here/gui.expected" || fail=1
exit $fail
