#!/usr/bin/env bash
# Runs a command on a virtual display of its own with a window manager:
#   with-display.sh [--no-wm] COMMAND...
# Starts Xvfb on a free display and openbox on it, points DISPLAY there, runs
# the command with QT_QPA_PLATFORM=xcb and a fresh XDG_CONFIG_HOME and
# XDG_RUNTIME_DIR, then stops both. Exits with the command's status.
set -euo pipefail
wm=1
if [[ "${1:-}" == --no-wm ]]; then wm=0; shift; fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zek-display-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display number it took to fd 3 once it accepts clients.
exec 3> >(cat >"$scratch/display")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix -ac >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.1
done
if [[ ! -s "$scratch/display" ]]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$scratch/display")"

mkdir -p "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=xcb

if ((wm)); then
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  # Openbox owns the WM_S0 selection once it manages the screen.
  for _ in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
    sleep 0.1
  done
fi

set +e
"$@"
status=$?
set -e
exit "$status"
