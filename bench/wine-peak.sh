#!/usr/bin/env bash
# Peak resident memory of one zek-search count over the single-file corpus
# (make_corpus.py --single: one 376 MiB file), for the Linux tool and for
# zek-search.exe of both Windows builds under Wine, with the ratios Win32 /
# Linux, each once warm.
#
#   bench/wine-peak.sh [SINGLE_DIR] [TERM]
#
# SINGLE_DIR defaults to bench/corpus-single. Needs build-test and
# build-win32-{x64,i686} built; uses the Wine prefix in WINEPREFIX (default
# build-win32-x64/wineprefix, as scripts/test-win32.sh makes it).
# ZEK_PEAK_BUILDS names more Windows build trees to measure (their
# app/cli/zek-search.exe), e.g. those of an earlier commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/bench/corpus-single}
term=${2:-e}
export WINEPREFIX=${WINEPREFIX:-$root/build-win32-x64/wineprefix}
export WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="

# Peak in KiB and the count printed, for the command given: a first run
# warms the page cache, the second is measured. A native program is our
# child, measured by /usr/bin/time. Wine starts the program as a process of
# its own (for x64, start.exe spawns it, no child of ours), so with a
# `match` given, the high-water mark (VmHWM) of every process but start.exe
# whose command line holds it is polled from /proc and the largest taken.
peak() {
  local match=$1 counted=/tmp/zek-peak-count.$$ timed=/tmp/zek-peak-time.$$ kib=0 pid hwm
  shift
  "$@" >/dev/null 2>&1 || true
  /usr/bin/time -f %M -o "$timed" "$@" >"$counted" 2>/dev/null &
  local run=$!
  while [[ -n $match ]] && kill -0 "$run" 2>/dev/null; do
    for pid in $(pgrep -f -- "$match" || true); do
      [[ $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null) == start.exe* ]] && continue
      hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      [[ -n $hwm ]] && ((hwm > kib)) && kib=$hwm
    done
    sleep 0.02
  done
  wait "$run" || true
  [[ -n $match ]] || kib=$(tail -n 1 "$timed")
  echo "$kib $(tr -d '\r' <"$counted")"
  rm -f "$counted" "$timed"
}

read -r linux linux_count < <(peak "" "$root/build-test/app/cli/zek-search" -t -c -d "$dir" -- "$term")
printf '%-40s %8d KiB  count %s\n' linux "$linux" "$linux_count"
for build in "$root/build-win32-x64" "$root/build-win32-i686" ${ZEK_PEAK_BUILDS:-}; do
  exe=$build/app/cli/zek-search.exe
  read -r kib count < <(peak "${build##*/}.app.cli.zek-search\.exe" \
    wine "$exe" -t -c -d "$(winepath -w "$dir")" -- "$term")
  printf '%-40s %8d KiB  count %s  ratio %.2f\n' "$build" "$kib" "$count" \
    "$(echo "$kib / $linux" | bc -l)"
done
