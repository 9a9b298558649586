#!/usr/bin/env bash
# The main job: sets up, builds, and runs the demo patch in the real host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root/build/vexa/examples"
SDL_VIDEODRIVER=dummy timeout -k 5 120 pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi \
  -path "$root/build" -lib vexa -open demo.pd -send "pd quit" 2>&1
