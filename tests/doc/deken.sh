#!/usr/bin/env bash
# deken.sh BUILD_DIR SANITIZED SOURCE_DIR VERSION
# Makes the deken package as the deken target does, unpacks it into an empty
# folder and loads the library from a patch there with [declare -lib vexa].
build=$1; sanitized=$2; src=$3; version=$4
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
dek="$work/vexa[v$version](Linux-amd64-32).dek"
cmake -DBUILD="$build" -DVERSION="$version" -DOUT="$dek" -P "$src/cmake/deken.cmake" || exit 1
mkdir "$work/user"
(cd "$work/user" && cmake -E tar xf "$dek") || { echo "FAIL: the package does not unpack"; exit 1; }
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
