#!/usr/bin/env bash
# The Windows builds, cross-built with MinGW-w64 and tested under Wine: the
# presets win32-i686 and win32-x64, each configured and built, then both run
# through CTest side by side, zek-search.exe held against the Linux
# zek-search among their tests (which build-test must hold: scripts/test.sh
# builds it first). Last, the Windows zip is made from these builds and
# checked unpacked (scripts/check-windows-zip.sh). Installs nothing
# (`scripts/install-deps.sh run test windows` does).
#
# One Wine prefix per run, made afresh under build-win32-x64 (its first start
# takes a while), shared by both presets. Wine takes code page 932 from a
# Japanese locale. Console tests need no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZEK_JOBS:-$(nproc)}

export WINEPREFIX="$root/build-win32-x64/wineprefix"
export WINEDEBUG=-all
export LC_ALL=ja_JP.UTF-8
export DISPLAY=
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompt

for preset in win32-i686 win32-x64; do
  echo "== $preset: configure, build"
  cmake --preset "$preset" -DZEK_HOST_ZEK_SEARCH="$root/build-test/app/cli/zek-search" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
done

echo "== Wine: a new prefix"
wineserver -k 2>/dev/null || true  # a server an earlier run left on it
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
start=$SECONDS
# A server that stays for the whole run, and the prefix's own processes
# (services, devices) started now with nothing of the tests' inherited:
# started by a test, they would hold its output open until they end, and
# CTest would wait for them.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
echo "   ready in $((SECONDS - start)) s"

# The two architectures' suites side by side, each on half the jobs: their
# window tests each have a display and a Wine prefix of their own, and much of
# their time is Wine starting processes rather than work.
echo "== win32-i686, win32-x64: tests under Wine, side by side"
half=$(((jobs + 1) / 2))
presets=(win32-i686 win32-x64)
pids=()
for preset in "${presets[@]}"; do
  ctest --preset "$preset" --parallel "$half" >"build-$preset/wine-tests.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!presets[@]}"; do
  preset=${presets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  echo "-- $preset"
  cat "build-$preset/wine-tests.log"
  ((status == 0)) || failed=1
done
((failed == 0)) || exit 1

echo "== windows-zip: made from these builds, checked unpacked"
ZEK_JOBS=$jobs "$root/scripts/check-windows-zip.sh"
