#!/usr/bin/env bash
# Starts the desktop program zek on the sample dictionaries, with a settings
# store of its own under the build tree, so the user's store is never touched.
# Builds nothing: run scripts/build.sh first (build/ by default, or ZEK_BUILD_DIR).
#
# With no display it says so, shows the same search through zek-search and
# names the command for a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEK_BUILD_DIR:-"$root/build"}
samples="$root/samples/"

# The store: $XDG_CONFIG_HOME/Qo./ZEK/settings.reg, seeded with DicDir naming
# the samples. A store left by an earlier run keeps its other values.
export XDG_CONFIG_HOME="$build/desktop-config"
store="$XDG_CONFIG_HOME/Qo./ZEK/settings.reg"
mkdir -p "$(dirname "$store")"
quoted=${samples//\\/\\\\}
quoted=${quoted//\"/\\\"}
dicdir_line="\"DicDir\"=\"$quoted\""
if [[ -f "$store" ]] && grep -q '^"DicDir"=' "$store"; then
  tmp="$store.tmp.$$"
  awk -v line="$dicdir_line" '/^"DicDir"=/ { print line; next } { print }' "$store" >"$tmp"
  mv "$tmp" "$store"
else
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n%s\n"DicExt"=".DIC"\n' \
    "$dicdir_line" >"$store"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
  echo "run-desktop: no display available, so the desktop program cannot open its window."
  echo "run-desktop: the same search through zek-search (DicDir from the seeded store: $samples):"
  echo "== zek-search 辞書"
  "$build/app/cli/zek-search" -- 辞書 || true
  echo "run-desktop: for a virtual display, run:  xvfb-run -a scripts/run-desktop.sh"
  exit 0
fi

echo "run-desktop: starting $build/app/qt/zek (settings in $store)"
exec "$build/app/qt/zek"
