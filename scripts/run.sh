#!/usr/bin/env bash
# The main job: install what running needs (not what the tests need), build
# the programs, then start the desktop program zek on the sample dictionaries
# (with a settings store of its own under build/). Without a display it shows
# the same search through zek-search instead and says how to get a virtual
# display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" "$root/build" -DZEK_BUILD_TESTS=OFF
exec "$root/scripts/run-desktop.sh"
