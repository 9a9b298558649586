#!/usr/bin/env bash
# The main job: sets up, builds the library (not its tests and benchmarks, in
# a build folder of its own) and runs the demo patch in the real host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-demo
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF
# The patch writes its picture into the temporary folder; pd runs in one of its own.
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_VIDEODRIVER=dummy timeout -k 5 120 pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi \
  -path "$build" -lib vexa -open "$build/vexa/examples/demo.pd" -send "pd quit" 2>&1
