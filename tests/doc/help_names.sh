#!/usr/bin/env bash
# help_names.sh BUILD_DIR PLUGIN_DIR SANITIZED SOURCE_DIR
# Asks the library (through the vexa_doc_names plug-in) for every name it
# makes objects under, then checks:
# - every class has doc/flow_classes/<help name>-help.pd, and every help patch
#   there belongs to a class;
# - Help on a box of every name opens its class's help patch: a patch with one
#   box per name (with the creation arguments of the help patch's header) gets
#   the host's Help popup on each box, and -verbose shows which file opened.
build=$1; plugin=$2; sanitized=$3; src=$4
tests=$(cd "$(dirname "$0")/.." && pwd)
docs=$src/doc/flow_classes
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail=0

VEXA_MAIN_LIB= bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -path "$plugin" -lib vexa_doc_names -send "pd quit" >"$work/names.txt"
bash "$tests/check_output.sh" "$work/names.txt" 0 || fail=1
# name  class-name  help-name
grep '^vexa-class ' "$work/names.txt" | cut -d' ' -f2- | sort -u >"$work/classes"
if [ "$(wc -l <"$work/classes")" -lt 50 ]; then
  cat "$work/names.txt"; echo "FAIL: the library named too few classes"; exit 1
fi
cut -d' ' -f3 "$work/classes" | sort -u >"$work/wanted"
(cd "$docs" && find . -name '*-help.pd' | sed 's|^\./||; s|-help\.pd$||' | sort) >"$work/present"

while read -r h; do
  echo "FAIL: $h-help.pd belongs to no class"; fail=1
done < <(comm -13 "$work/wanted" "$work/present")
while read -r h; do
  echo "FAIL: no help patch for $h (doc/flow_classes/$h-help.pd)"; fail=1
done < <(comm -23 "$work/wanted" "$work/present")
# Every help patch links back to the index and the about patch (a click on
# them opens those: the click test clicks them).
while read -r h; do
  f=$docs/$h-help.pd
  grep -qE '^#X msg [0-9]+ [0-9]+ index\.pd;$' "$f" && grep -qE '^#X msg [0-9]+ [0-9]+ about\.pd;$' "$f" &&
    grep -q ' pd open-doc;$' "$f" || { echo "FAIL: $h-help.pd has no link to the index (doc/tools/link_help.py)"; fail=1; }
done <"$work/present"
# The index (doc/index.pd) has a link to the help of every class ...
while read -r h; do
  grep -qF -- " $(basename "$h")-help.pd flow_classes$(dirname "/$h" | sed 's|^/$||') " "$src/doc/index.pd" || { echo "FAIL: doc/index.pd has no entry for $h"; fail=1; }
done <"$work/wanted"
# ... and a click on each link opens it: a help patch opened has a canvas of
# its name. The links are the [vexa-help-link NAME FILE FOLDER SUMMARY] boxes
# of the index's pages (its subpatches, pd-PAGE) and of the index itself (the
# about patch, the examples); box 0 inside one, a slider under the whole
# entry, is what a user clicks. The demo is not opened: it names a class
# that does not exist, by design.
isends=()
page=index.pd
i=0 main=0
while IFS= read -r line; do
  case $line in
    "#N canvas "*) page=$(echo "$line" | awk '{ print $7 }'); main=$i; i=0 ;;
    "#X restore "*) page=index.pd; i=$((main + 1)) ;;
    "#X obj "*" vexa-help-link demo "*) i=$((i + 1)) ;;
    "#X obj "*" vexa-help-link "*)
      isends+=(-send "vexa-doc clickin pd-$page $i 0")
      i=$((i + 1)) ;;
    "#X obj "*|"#X msg "*|"#X text "*|"#X floatatom "*|"#X symbolatom "*) i=$((i + 1)) ;;
  esac
done < <(tail -n +2 "$src/doc/index.pd")
(cd "$work" && SDL_VIDEODRIVER=dummy bash "$tests/run_pd.sh" "$build" "$sanitized" 120 -path "$plugin" -lib vexa_doc_click -verbose \
   -open "$src/doc/index.pd" "${isends[@]}" -send "vexa-doc canvases" -send "pd quit") >"$work/index.txt"
rc=$?
bash "$tests/check_output.sh" "$work/index.txt" $rc || fail=1
grep -E "^error|no such object" "$work/index.txt" && { echo "FAIL: an index link does not open its help patch"; fail=1; }
while read -r h; do
  grep -qxF "vexa-canvas $(basename "$h")-help.pd $src/doc/flow_classes$(dirname "/$h" | sed 's|^/$||')" "$work/index.txt" ||
    { echo "FAIL: the index's link to $h does not open $h-help.pd"; fail=1; }
done <"$work/wanted"
# the index's own links name folders relative to it (doc/., doc/../examples)
for p in about.pd:doc vexa_keyhook-help.pd:doc picture-filter.pd:examples frames-to-jpeg.pd:examples \
         expr-on-grids.pd:examples fft-of-picture.pd:examples; do
  awk -v f="${p%%:*}" '$1 == "vexa-canvas" && $2 == f { print $3 }' "$work/index.txt" | xargs -r realpath -m |
    grep -qxF "$src/${p#*:}" || { echo "FAIL: the index's link to ${p%%:*} does not open it"; fail=1; }
done

# One box per name whose class has a help patch, made as its header makes it.
patch=$work/names.pd
echo "#N canvas 0 0 600 400 12;" >"$patch"
echo "#X obj 400 10 r docmark;" >>"$patch"
echo "#X obj 400 40 print docmark;" >>"$patch"
i=2
sends=()
skipped=()
: >"$work/boxes"
while read -r name cls help; do
  file=$docs/$help-help.pd
  [ -f "$file" ] || continue
  # the header's boxes: "#X obj X 12 NAME ARGS;"
  args=$(awk -v n="$name" '$1 == "#X" && $2 == "obj" && $4 == "12" {
      sub(/;$/, ""); if ($5 == n) { $1 = $2 = $3 = $4 = $5 = ""; print; exit } }' "$file")
  if [ -z "$args" ] && ! grep -qE "^#X obj [0-9]+ 12 $(printf '%s' "$name" | sed 's/[][\.*^$/]/\\&/g')[ ;]" "$file"; then
    args=$(awk '$1 == "#X" && $2 == "obj" && $4 == "12" { sub(/;$/, ""); $1 = $2 = $3 = $4 = $5 = ""; print; exit }' "$file")
    if ! grep -qE '^#X obj [0-9]+ 12 ' "$file"; then skipped+=("$name"); continue; fi
  fi
  # far apart, as a viewer box can be large (box positions are 16-bit)
  x=$((10 + 400 * (i % 10))); y=$((10 + 400 * (i / 10)))
  echo "#X obj $x $y $name $(echo $args);" >>"$patch"
  echo "$i $name $help" >>"$work/boxes"
  sends+=(-send "docmark $i" -send "pd-names.pd done-popup 2 $((x + 4)) $((y + 5))")
  i=$((i + 1))
done <"$work/classes"
echo "#X connect 0 0 1 0;" >>"$patch"
((${#skipped[@]})) && echo "not opened (their help shows no box, they need a window): ${skipped[*]}"

(cd "$work" && SDL_VIDEODRIVER=dummy bash "$tests/run_pd.sh" "$build" "$sanitized" 120 -verbose -open names.pd "${sends[@]}" -send "pd quit") >"$work/popup.txt"
rc=$?
grep -v 'tried .* and failed' "$work/popup.txt" | grep -v '^verbose(4): tried .*\.pd_linux' >"$work/popup.short"
bash "$tests/check_output.sh" "$work/popup.txt" $rc || { cat "$work/popup.short"; fail=1; }
awk -v boxes="$work/boxes" '
  BEGIN { while ((getline l < boxes) > 0) { split(l, f, " "); name[f[1]] = f[2]; help[f[1]] = f[3]; n++ } }
  /^docmark: / { cur = $2; next }
  /-help\.pd and succeeded/ && cur != "" {
    if (!(cur in got)) got[cur] = $0
    next }
  /couldn.t find help patch/ && cur != "" { miss[cur] = $0 }
  END {
    bad = 0
    for (k in name) {
      want = "/doc/flow_classes/" help[k] "-help.pd and succeeded"
      line = got[k]
      if (!(k in got) || substr(line, length(line) - length(want) + 1) != want) {
        print "FAIL: Help on [" name[k] "] does not open " help[k] "-help.pd: " (k in miss ? miss[k] : (k in got ? line : "nothing opened")); bad = 1 }
    }
    print "help opened for " n " names"
    exit bad }' "$work/popup.txt" || fail=1
exit $fail
