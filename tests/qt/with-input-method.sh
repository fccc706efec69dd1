#!/usr/bin/env bash
# Runs a command with a Japanese input method on the display in $DISPLAY:
#   with-input-method.sh COMMAND...
# (on a display of its own: with-display.sh with-input-method.sh COMMAND...).
# Starts a D-Bus session bus, ibus-daemon on it with its anthy engine
# selected, and points Qt at ibus (QT_IM_MODULE, IBUS_ADDRESS); the command
# then finds ZEK_INPUT_METHOD=ibus:anthy. When the daemon or the engine
# cannot be had, the command runs all the same with ZEK_INPUT_METHOD unset
# and ZEK_INPUT_METHOD_MISSING saying what failed, so that its tests can
# skip with that reason. Exits with the command's status.
set -euo pipefail

if [[ -z "${ZEK_INPUT_METHOD_BUS:-}" ]]; then
  if ! command -v dbus-run-session >/dev/null; then
    export ZEK_INPUT_METHOD_MISSING="dbus-run-session not installed (package dbus-daemon)"
    exec "$@"
  fi
  export ZEK_INPUT_METHOD_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

missing() {
  unset ZEK_INPUT_METHOD QT_IM_MODULE
  export ZEK_INPUT_METHOD_MISSING="$1"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zek-ibus-XXXXXX")
mkdir -p "$scratch/cache"
export XDG_CACHE_HOME="$scratch/cache"
daemon=
cleanup() {
  if [[ -n "$daemon" ]]; then
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

ibus_daemon=$(command -v ibus-daemon || true)
if [[ -z "$ibus_daemon" ]]; then
  missing "ibus-daemon not installed (package ibus)"
else
  # The anthy engine is a program of the system's Python, which must come
  # first on its path (not a Python of the user's own); the engine list is
  # made anew, not taken from a cache of an earlier install.
  PATH="/usr/bin:/bin:$PATH" "$ibus_daemon" --panel=disable --cache=refresh \
    >"$scratch/ibus.log" 2>&1 &
  daemon=$!
  engine=0
  # The engine list is ready once the daemon has asked each engine for it.
  # (Setting the engine answers 1 also when it is set: the engine is read
  # back instead.)
  for _ in $(seq 100); do
    ibus engine anthy >/dev/null 2>&1 || true
    if [[ "$(ibus engine 2>/dev/null)" == anthy ]]; then
      engine=1
      break
    fi
    kill -0 "$daemon" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$daemon" 2>/dev/null; then
    missing "ibus-daemon did not start: $(tail -n 3 "$scratch/ibus.log" | tr '\n' ' ')"
  elif ((!engine)); then
    missing "ibus has no anthy engine (package ibus-anthy)"
  else
    export IBUS_ADDRESS QT_IM_MODULE=ibus ZEK_INPUT_METHOD=ibus:anthy
    IBUS_ADDRESS=$(ibus address)
  fi
fi

set +e
"$@"
status=$?
set -e
exit "$status"
