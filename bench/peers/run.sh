#!/usr/bin/env bash
# run.sh [BUILD_DIR] [ROW_REGEX]: times every row of goals.txt (or the rows
# whose names match ROW_REGEX) with the library of BUILD_DIR (default:
# build-release, made with bash scripts/build.sh build-release
# -DCMAKE_BUILD_TYPE=Release) and with its peer, in turns, both pinned to
# the same core, PEERS_REPS times (default 5), and prints one table of the
# medians, their ratio (vexa / peer: below 1, vexa is faster), the worst
# ratio of a single repetition, the goal and whether the median meets it.
# PEERS_CORE picks the core (default: the last one). A row R is R.pd, run in
# pd -batch, and R.peer, run with BUILD_DIR as its argument; each prints
# "R-ms: <milliseconds per frame>" (for the rows timed with hop.pd, per
# step of the hop; their peers are patches too, run with -lib iemmatrix).
# The files the rows read are made once in BUILD_DIR/bench/peers/data,
# which is the working folder of every run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
regex=${2:-.}
reps=${PEERS_REPS:-5}
core=${PEERS_CORE:-$(($(nproc) - 1))}
py=/usr/bin/python3  # the interpreter that has numpy and cv2
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1

for tool in taskset pd; do
  command -v $tool >/dev/null || { echo "run.sh: $tool not found" >&2; exit 1; }
done
"$py" -c 'import numpy, cv2' 2>/dev/null ||
  { echo "run.sh: $py lacks numpy or cv2 (packages python3-numpy python3-opencv)" >&2; exit 1; }

data=$build/bench/peers/data
mkdir -p "$data"
cd "$data"
[ -s picture.png ] || "$py" "$here/make_fixtures.py"

run_vexa() {
  taskset -c "$core" env SDL_VIDEODRIVER=dummy timeout -k 5 900 pd -nogui -batch -nrt -noprefs -stderr \
    -noaudio -nomidi -path "$build" -lib vexa -open "$here/$1.pd" -send "pd quit" 2>&1 || true
}
run_peer() { taskset -c "$core" timeout -k 5 900 "$here/$1.peer" "$build" 2>&1 || true; }
# The figure a run printed for row $1, or nothing.
figure() { sed -n "s/^$1-ms: *\([-0-9.eE+]*\)\$/\1/p" | tail -n 1; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {
  if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "core $core, $reps repetitions, medians; the machine is shared, so figures are noisy"
printf '%-16s %10s %10s %7s %7s %6s %5s  %s\n' row "vexa ms" "peer ms" ratio worst goal meets compared
failed=0
while read -r row goal what; do
  case "$row" in ''|'#'*) continue ;; esac
  [[ $row =~ $regex ]] || continue
  vs=() ps=() worst=0
  for ((i = 0; i < reps; i++)); do
    out=$(run_vexa "$row"); v=$(figure "$row" <<<"$out")
    [ -n "$v" ] || { echo "$row: the patch printed no figure:" >&2; echo "$out" | tail -n 20 >&2; break; }
    out=$(run_peer "$row"); p=$(figure "$row" <<<"$out")
    [ -n "$p" ] || { echo "$row: the peer printed no figure:" >&2; echo "$out" | tail -n 20 >&2; break; }
    vs+=("$v") ps+=("$p")
    worst=$(awk -v w="$worst" -v v="$v" -v p="$p" 'BEGIN { r = v / p; print (r > w) ? r : w }')
  done
  if [ ${#vs[@]} -lt "$reps" ]; then
    printf '%-16s %10s %10s %7s %7s %6s %5s  %s\n' "$row" - - - - "$goal" fail "$what"
    failed=1
    continue
  fi
  vm=$(echo "${vs[*]}" | median) pm=$(echo "${ps[*]}" | median)
  # Times under 0.1 ms (a hop at message rate) keep three significant digits.
  awk -v row="$row" -v vm="$vm" -v pm="$pm" -v w="$worst" -v goal="$goal" -v what="$what" '
    function ms(v) { return sprintf(v < 0.1 ? "%.3g" : "%.3f", v) }
    BEGIN {
    r = vm / pm
    meets = goal == "-" ? "-" : (r <= goal + 0 ? "yes" : "NO")
    printf "%-16s %10s %10s %7.2f %7.2f %6s %5s  %s\n", row, ms(vm), ms(pm), r, w, goal, meets, what }'
done <"$here/goals.txt"
exit $failed
