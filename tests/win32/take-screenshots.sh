#!/usr/bin/env bash
# Saves pictures of the Win32 program's windows:
#   take-screenshots.sh BUILD_DIR OUT_DIR [TERM]
# runs zek_win32_screenshots from BUILD_DIR over the sample dictionaries
# under Wine and writes OUT_DIR/win32-search.png, win32-settings.png and
# win32-preview.png.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
term=${3:-辞書}
tool="$build/tests/win32/zek_win32_screenshots.exe"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zek-shots-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Wine paints the windows' frames itself when no window manager is there.
export LC_ALL=ja_JP.UTF-8
export ZEK_GUI_WINEPREFIX=${ZEK_GUI_WINEPREFIX:-$build/wine-gui-prefix}
wine=${WINE:-wine}
mkdir -p "$ZEK_GUI_WINEPREFIX"
WINEPREFIX=$ZEK_GUI_WINEPREFIX "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
# The samples where the program looks first, C:\DIC\, so the pictures show
# no path of the build.
rm -rf "$ZEK_GUI_WINEPREFIX/drive_c/DIC"
mkdir -p "$ZEK_GUI_WINEPREFIX/drive_c/DIC"
(cd "$here/../../samples" && find . -name '*.DIC' -exec cp --parents {} "$ZEK_GUI_WINEPREFIX/drive_c/DIC/" \;)
"$here/run-under-wine.sh" "$wine" "$tool" 'C:\DIC\' \
  "$term" "Z:$(echo "$scratch" | tr / '\\')\\zek"
mkdir -p "$out"
for name in search settings preview; do
  python3 "$here/bmp_to_png.py" "$scratch/zek-$name.bmp" "$out/win32-$name.png"
done
