#!/usr/bin/env bash
# Times zek-search against GNU grep and ripgrep on the benchmark corpus.
#
#   bench/compare.sh [-n RUNS] [-b BUILD_DIR] [-c CORPUS_DIR] [-s SIZE_MB] [TERM...]
#
# Builds zek-search (Release) in BUILD_DIR (default build-bench) when needed,
# builds the corpus with make_corpus.py when CORPUS_DIR (default
# bench/corpus) holds no complete one, warms the page cache, then runs each
# pair of commands side by side, RUNS times each (default 7), alternating,
# and prints every time, the minimum and median, and the ratio of the
# medians for each target:
#
#   (a) headwords, fuzzy off   zek-search TERM          vs grep -r -F -c (code page 932 bytes)
#   (b) headwords, fuzzy on    zek-search -f TERM       vs rg -j1 -F -c -E shift_jis (UTF-8 term)
#   (c) everything, fuzzy on   zek-search -t -l -f TERM vs rg -j1 -F -c -E shift_jis
#
# and the peak memory of zek-search against the largest file + 32 MiB.
# TERMs are UTF-8; the default ones are 学校, 山田 and コンピュータ.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
build="$root/build-bench"
corpus="$root/bench/corpus"
size_mb=500
while getopts "n:b:c:s:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) build=$OPTARG ;;
    c) corpus=$OPTARG ;;
    s) size_mb=$OPTARG ;;
    *) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
terms=("$@")
((${#terms[@]})) || terms=(学校 山田 コンピュータ)

for tool in grep rg iconv python3 /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

scratch=$(mktemp -d)  # scratch: outputs, time reports, an empty settings folder
trap 'rm -rf "$scratch"' EXIT

# --- build -----------------------------------------------------------------
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_BUILD_TESTS=OFF \
    -DZEK_BUILD_BENCHMARKS=ON >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release ]] || echo "compare.sh: warning: $build is a '$build_type' build, not Release" >&2
cmake --build "$build" --target zek-search >"$build/compare-build.log" 2>&1 ||
  { cat "$build/compare-build.log" >&2; exit 2; }
zek="$build/app/cli/zek-search"

# --- corpus ----------------------------------------------------------------
# The stamp is written last and names the size, so a corpus cut short or of
# another size is built again.
if ! grep -qs "^size_mb=$size_mb " "$corpus/.corpus-stamp"; then
  python3 "$root/bench/make_corpus.py" --out "$corpus" --size-mb "$size_mb"
fi
mapfile -t files < <(find "$corpus" -type f -name '*.DIC' | LC_ALL=C sort)
((${#files[@]})) || { echo "compare.sh: no *.DIC file in $corpus" >&2; exit 2; }
total_bytes=$(cat "${files[@]}" | wc -c)
largest=$(stat -c %s "${files[@]}" | sort -n | tail -1)
echo "corpus: $corpus, ${#files[@]} files, $((total_bytes / 1000000)) MB, largest $largest bytes"
echo "zek-search: $zek ($build_type)"
echo "grep: $(grep --version | head -1); rg: $(rg --version | head -1)"
echo "runs per command: $runs, warm cache, wall time in seconds"

# zek-search reads the settings store for what -d/-e leave open: give it an
# empty one so the user's settings can't change what is measured.
export XDG_CONFIG_HOME="$scratch/config"
# grep compares bytes, as zek-search does; rg gets the same files and the
# term in UTF-8, and transcodes every file with -E shift_jis.
export LC_ALL=C

cat "${files[@]}" >/dev/null  # into the page cache

# Wall time of one run of "$@" in seconds. The output goes to a file: GNU
# grep stops at its first match when its output is /dev/null.
time_once() {
  local start=$EPOCHREALTIME
  "$@" >"$scratch/out.txt" 2>&1 || true
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}

# min and median of the numbers given.
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f %.4f", v[1], m }'
}

summary=()
# compare LABEL TARGET :: ZEK_COMMAND... :: OTHER_COMMAND...
compare() {
  local label=$1 target=$2
  shift 3
  local a=() b=()
  while [[ $1 != :: ]]; do a+=("$1"); shift; done
  shift
  b=("$@")
  time_once "${a[@]}" >/dev/null  # warm-up
  time_once "${b[@]}" >/dev/null
  local ta=() tb=()
  for ((i = 0; i < runs; i++)); do
    ta+=("$(time_once "${a[@]}")")
    tb+=("$(time_once "${b[@]}")")
  done
  read -r amin amed <<<"$(stats "${ta[@]}")"
  read -r bmin bmed <<<"$(stats "${tb[@]}")"
  local ratio
  ratio=$(awk -v a="$amed" -v b="$bmed" 'BEGIN { printf "%.2f", a / b }')
  local verdict=met
  awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r > t) }' && verdict=MISSED
  printf '  %-11s  min %s  median %s   runs: %s\n' zek-search "$amin" "$amed" "${ta[*]}"
  printf '  %-11s  min %s  median %s   runs: %s\n' "${b[0]##*/}" "$bmin" "$bmed" "${tb[*]}"
  echo "  ratio of medians $ratio (target <= $target: $verdict)"
  summary+=("$(printf '%-34s %-14s %7s  %5s  %s' "$label" "${terms_now}" "$ratio" "$target" "$verdict")")
}

peak_kib=0
last_kib=0
# Peak resident set of one run of "$@", in last_kib; the largest in peak_kib.
peak_of() {
  /usr/bin/time -v -o "$scratch/time.txt" "$@" >"$scratch/out.txt" 2>&1 || true
  last_kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")
  ((last_kib > peak_kib)) && peak_kib=$last_kib
  return 0
}

for term in "${terms[@]}"; do
  terms_now=$term
  sjis=$(printf '%s' "$term" | iconv -f UTF-8 -t CP932)
  hits=$("$zek" -d "$corpus" -e .DIC -- "$term" | wc -l || true)
  lines=$(grep -r -F -c --include='*.DIC' -- "$sjis" "$corpus" | awk -F: '{ s += $NF } END { print s + 0 }')
  echo
  echo "== term $term: zek-search finds $hits headwords; grep counts $lines lines"
  echo "(a) headwords, fuzzy off: zek-search vs grep -r -F -c"
  compare "(a) headword vs grep -F -c" 1.0 :: "$zek" -d "$corpus" -e .DIC -- "$term" \
    :: grep -r -F -c --include='*.DIC' -- "$sjis" "$corpus"
  echo "(b) headwords, fuzzy on: zek-search -f vs rg -j1 -F -c -E shift_jis"
  compare "(b) -f vs rg -E shift_jis" 0.5 :: "$zek" -d "$corpus" -e .DIC -f -- "$term" \
    :: rg -j1 -F -c -E shift_jis -- "$term" "$corpus"
  echo "(c) body text, links, fuzzy: zek-search -t -l -f vs rg -j1 -F -c -E shift_jis"
  compare "(c) -t -l -f vs rg -E shift_jis" 1.0 :: "$zek" -d "$corpus" -e .DIC -t -l -f -- "$term" \
    :: rg -j1 -F -c -E shift_jis -- "$term" "$corpus"
  peaks=()
  for options in "" "-f" "-t -l -f"; do
    # shellcheck disable=SC2086 # the options are words
    peak_of "$zek" -d "$corpus" -e .DIC $options -- "$term"
    peaks+=("${options:-headwords} ${last_kib}")
  done
  echo "peak memory (KiB): ${peaks[0]}, ${peaks[1]}, ${peaks[2]}"
done

limit_kib=$(((largest + 32 * 1024 * 1024) / 1024))
echo
echo "== summary (ratio = median zek-search / median other)"
printf '%-34s %-14s %7s  %5s  %s\n' target term ratio limit verdict
printf '%s\n' "${summary[@]}"
verdict=met
((peak_kib <= limit_kib)) || verdict=MISSED
echo "peak memory of zek-search: $peak_kib KiB; limit (largest file + 32 MiB) $limit_kib KiB: $verdict"
