#!/usr/bin/env bash
# deken.sh BUILD_DIR SANITIZED SOURCE_DIR VERSION
# Makes the deken package as the deken target does (from this folder's
# stripped plug-ins), checks its digest, its objects list against the
# library's registry and its plug-ins (no debug information; small), unpacks
# it into an empty folder and loads the library from a patch there with
# [declare -lib vexa], from its folder and from another (the key hook loads too).
build=$1; sanitized=$2; src=$3; version=$4
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
dek="$work/vexa[v$version](Linux-amd64-32).dek"
names=$build/tests/doc/plugin
cmake -DBUILD="$build" -DVERSION="$version" -DOUT="$dek" -DPLUGINS="$build/package" -DNAMES="$names" \
  -DSANITIZED="$sanitized" -P "$src/cmake/deken.cmake" || exit 1
fail=0
[ "$(cat "$dek.sha256")" = "$(sha256sum "$dek" | cut -d' ' -f1)" ] || { echo "FAIL: $dek.sha256 is not the package's digest"; fail=1; }
mkdir "$work/user"
(cd "$work/user" && cmake -E tar xf "$dek") || { echo "FAIL: the package does not unpack"; exit 1; }
for p in "$work"/user/vexa/*.pd_linux; do
  if readelf -S --wide "$p" | grep -qE '\.(debug|zdebug)_'; then echo "FAIL: $(basename "$p") carries debug sections"; fail=1; fi
  size=$(stat -c %s "$p")
  # an instrumented build is bigger: only the plain one is held to the size
  if [ "$sanitized" != 1 ] && [ "$size" -gt 8000000 ]; then echo "FAIL: $(basename "$p") has $size bytes"; fail=1; fi
  echo "$(basename "$p"): $size bytes"
done
# The objects list: a line per class of the registry, name, tab, summary.
VEXA_MAIN_LIB= bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -path "$names" -lib vexa_doc_names -send "pd quit" >"$work/names.txt"
grep '^vexa-class ' "$work/names.txt" | cut -d' ' -f3 | sort -u >"$work/classes"
[ "$(wc -l <"$work/classes")" -ge 50 ] || { cat "$work/names.txt"; echo "FAIL: the registry named too few classes"; exit 1; }
cut -f1 "$dek.txt" | sort >"$work/listed"
diff "$work/classes" "$work/listed" || { echo "FAIL: the objects list does not name each class once (< registry, > list)"; fail=1; }
awk -F '\t' 'NF != 2 || $2 == "" || $2 ~ /\\/ { print "FAIL: objects list line " NR ": " $0; bad = 1 } END { exit bad }' "$dek.txt" || fail=1
((fail)) && exit 1
for f in vexa/vexa.pd_linux vexa/doc/index.pd vexa/doc/about.pd "vexa/doc/flow_classes/#store-help.pd"; do
  [ -f "$work/user/$f" ] || { echo "FAIL: the package lacks $f"; exit 1; }
done
cat >"$work/user/load.pd" <<'PD'
#N canvas 0 0 400 300 12;
#X declare -lib vexa;
#X obj 250 10 declare -lib vexa;
#X obj 10 10 loadbang;
#X msg 10 40 3 # 1 2 3;
#X obj 10 70 # * 10;
#X obj 10 100 #print from-package;
#X msg 150 40 get folder;
#X obj 150 70 vexa;
#X obj 150 100 print package;
#X connect 1 0 2 0;
#X connect 2 0 3 0;
#X connect 3 0 4 0;
#X connect 1 0 5 0;
#X connect 5 0 6 0;
#X connect 6 0 7 0;
PD
env=(SDL_VIDEODRIVER=dummy)
if [ "$sanitized" = 1 ]; then
  env+=("LD_PRELOAD=$(gcc -print-file-name=libasan.so)" "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
fi
# No -path and no -lib: the patch's own [declare] finds the unpacked folder.
(cd "$work/user" && env "${env[@]}" timeout -k 5 60 pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi \
  -open load.pd -send "pd quit" 2>&1) >"$work/out.txt"
rc=$?
cat "$work/out.txt"
printf '%s\n' "from-package: Dim[3]: 10 20 30" "package: folder $work/user/vexa" >"$work/expected"
bash "$tests/check_output.sh" "$work/out.txt" $rc "$work/expected" || exit 1
if grep -q "error" "$work/out.txt"; then echo "FAIL: an error line"; exit 1; fi
# Opened from another folder, the library's own plug-ins still load: the key
# hook is found beside the library, not through the folder Pd runs in.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && env "${env[@]}" timeout -k 5 60 pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi \
  -verbose -open ../user/load.pd -send "pd quit" 2>&1) >"$work/out2.txt"
if ! grep -q "vexa_keyhook.pd_linux and succeeded" "$work/out2.txt"; then
  grep -i "keyhook" "$work/out2.txt"
  echo "FAIL: [declare -lib vexa] from another folder does not load the key hook"
  exit 1
fi
