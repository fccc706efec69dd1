#!/usr/bin/env bash
# zek-import's time and peak memory on a generated JMdict, on one core
# (taskset -c ${ZEK_BENCH_CPU:-2}), for 50,000 and 200,000 entries: the
# peak should not grow with the entries, the time be at most 30 s for
# 200,000.
#
#   bench/import-jmdict.sh [ENTRIES...]
#
# The generated files (bench/make_jmdict.py) are kept in bench/import/
# (git-ignored) and made again only when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/bench/import
cpu=${ZEK_BENCH_CPU:-2}
mkdir -p "$data"
(($#)) || set -- 50000 200000
printf '%-9s %10s %10s %9s %10s\n' entries 'source MB' headwords seconds 'peak KiB'
for count in "$@"; do
  source=$data/JMdict-$count.xml
  [[ -s $source ]] || python3 "$root/bench/make_jmdict.py" "$count" "$source"
  out=$(mktemp -d)
  timed=$out/time
  # A first run warms the page cache; the second is measured.
  python3 "$root/tools/zek_import.py" -o "$out/warm" "$source" >/dev/null
  taskset -c "$cpu" /usr/bin/time -v python3 "$root/tools/zek_import.py" -o "$out/dic" "$source" \
    >"$out/report" 2>"$timed"
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$timed")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$timed")
  written=$(awk '/entries written/ {print $2}' "$out/report")
  mb=$(stat -c %s "$source" | awk '{printf "%.1f", $1 / 1e6}')
  printf '%-9s %10s %10s %9.2f %10d\n' "$count" "$mb" "$written" "$seconds" "$peak"
  rm -rf "$out"
done
