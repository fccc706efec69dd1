#!/usr/bin/env bash
# Times zek.exe's main window against zek-search.exe writing to a file, for
# the same searches in the same Wine prefix, on a virtual display:
#
#   bench/window-vs-console.sh [-n RUNS] [-d DIR] [PRESET...]
#
# PRESET: win32-x64 and win32-i686 by default (each built already, its
# zek_win32_search_bench target too). DIR: the dictionary folder (default
# /work/corpus/grown/copy01, 17 files). For each build and search (headwords
# "ab", no hit; body text "e", every row) prints every run's time of the
# window from its Search command to its last row (tests/win32/search_bench.cpp,
# inside the process) and of zek-search.exe as a whole process, Wine's start
# included, and the ratio of the medians (window / console tool); then the
# same with the console tool's time less that of `zek-search.exe --version`
# (Wine starting a process), which the window's time does not hold.
#
# Measured (Wine 8, Xvfb, medians of 3-5 runs, window / console whole
# process): before the progress steps were paced, x64 11.2 ("ab") and 11.7
# ("e", 469,609 rows), i686 28.1 and 19.4; paced, x64 0.61 and 0.78, i686
# 1.02 and 1.55; with a held progress step formatted only when shown (taskset
# -c 2,3, medians of 5), x64 0.41 and 0.56, i686 0.95 and 0.57.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
dir=/work/corpus/grown/copy01
while getopts n:d: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) dir=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
presets=("$@")
((${#presets[@]})) || presets=(win32-x64 win32-i686)

if [[ -z "${ZEK_ON_DISPLAY:-}" ]]; then
  export ZEK_ON_DISPLAY=1
  exec "$root/tests/qt/with-display.sh" --no-wm "$0" -n "$runs" -d "$dir" "${presets[@]}"
fi

export LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${ZEK_BENCH_WINEPREFIX:-$root/build-win32-x64/wine-bench-prefix}
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
windir="Z:${dir//\//\\}"
out=$(mktemp)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for preset in "${presets[@]}"; do
  build=$root/build-$preset
  starts=()
  for ((i = 0; i < runs; i++)); do
    begin=$(date +%s%N)
    wine "$build/app/cli/zek-search.exe" --version >/dev/null
    starts+=($((($(date +%s%N) - begin) / 1000000)))
  done
  s=$(printf '%s\n' "${starts[@]}" | median)
  for search in "ab" "e -t"; do
    read -r term flag <<<"$search"
    window=()
    console=()
    for ((i = 0; i < runs; i++)); do
      line=$(wine "$build/tests/win32/zek_win32_search_bench.exe" "$windir" "$term" ${flag:-} | tr -d '\r')
      window+=("$(sed -n 's/.* search to last row \([0-9]*\) ms/\1/p' <<<"$line")")
      rows=$(sed -n 's/.* rows \([0-9]*\) .*/\1/p' <<<"$line")
      start=$(date +%s%N)
      wine "$build/app/cli/zek-search.exe" -d "$windir" ${flag:-} -- "$term" >"$out" || (($? == 1))  # 1: no hit
      console+=($((($(date +%s%N) - start) / 1000000)))
    done
    w=$(printf '%s\n' "${window[@]}" | median)
    c=$(printf '%s\n' "${console[@]}" | median)
    printf '%-10s %-6s rows %7s  window %s ms  console %s ms  ratio %s  less the start (%s ms) %s\n' \
      "$preset" "$search" "$rows" "${window[*]}" "${console[*]}" \
      "$(awk -v w="$w" -v c="$c" 'BEGIN {printf "%.2f", w / c}')" "$s" \
      "$(awk -v w="$w" -v c="$c" -v s="$s" 'BEGIN {printf "%.2f", w / (c - s)}')"
  done
done
rm -f "$out"
