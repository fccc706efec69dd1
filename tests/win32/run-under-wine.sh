#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual display of its own:
#   run-under-wine.sh WINE PROGRAM [ARGS...]
# with a Japanese locale (Wine takes code page 932 from it) and, in the Wine
# prefix, IPAGothic standing in for "ＭＳ ゴシック", the dialogs' font, which
# would otherwise show as boxes. The prefix is ZEK_GUI_WINEPREFIX, else one
# under the temporary folder: the windows' own, never the console tests'
# (whose server runs without a display), since its server is started afresh
# on the new display (one left from an earlier run would keep the windows on
# a display that is gone) and stopped at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${ZEK_ON_DISPLAY:-}" ]]; then
  export ZEK_ON_DISPLAY=1
  exec "$here/../qt/with-display.sh" --no-wm "$0" "$@"
fi

wine=$1
shift
export LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPREFIX=${ZEK_GUI_WINEPREFIX:-${TMPDIR:-/tmp}/zek-wine-windows-$(id -u)}
mkdir -p "$WINEPREFIX"

wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT

# The display has no window manager, so Wine's windows are its own to place
# (Managed=N): a managed window's hiding and closing waits two seconds for a
# manager to withdraw it, which here none ever does.
fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
x11='HKCU\Software\Wine\X11 Driver'
if ! "$wine" reg query "$fonts" /v 'ＭＳ ゴシック' >/dev/null 2>&1 ||
  ! "$wine" reg query "$x11" /v Managed 2>/dev/null | grep -q 'REG_SZ\s*N'; then
  "$wine" reg add "$fonts" /v 'ＭＳ ゴシック' /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  "$wine" reg add "$fonts" /v 'MS Gothic' /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  "$wine" reg add "$x11" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # These are read when the server starts.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi

set +e
"$wine" "$@"
status=$?
set -e
exit "$status"
