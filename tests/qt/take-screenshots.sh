#!/usr/bin/env bash
# Saves screenshots of the desktop program: the main window, a search over
# the sample dictionaries, a viewer, the status line's summary and a viewer's
# marks after a fuzzy search, the preview beside the list, the settings
# dialog. Runs on a virtual
# display with openbox (with-display.sh); builds nothing.
#   tests/qt/take-screenshots.sh [OUT_FOLDER]   (default: build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZEK_BUILD_DIR:-"$root/build"}
out=${1:-"$build/screenshots"}
ZEK_ROOT=$root
source "$root/tests/qt/user-home.sh"
"$root/tests/qt/with-display.sh" "$build/tests/qt/zek_qt_screenshots" "$out" "$HOME/DIC/"
