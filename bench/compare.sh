#!/usr/bin/env bash
# Times zek-search against GNU grep and ripgrep on the benchmark corpus.
#
#   bench/compare.sh [-n RUNS] [-b BUILD_DIR] [-c CORPUS_DIR] [-s SIZE_MB]
#                    [-1 SINGLE_DIR] [-o OLD_ZEK] [-C] [-m] [TERM...]
#
# Builds zek-search (Release) in BUILD_DIR (default build-bench) when needed,
# builds the corpus with make_corpus.py when CORPUS_DIR (default
# bench/corpus) holds no complete one, and the single-file corpus (the same
# entries as one 376 MiB file, make_corpus.py --single) in SINGLE_DIR
# (default bench/corpus-single), warms the page cache (with -C, run as root:
# drops it before every run instead), then runs each pair of commands side
# by side, RUNS times each (default 7), alternating, and prints every time,
# the minimum and median, and the ratio of the medians for each target:
#
#   (a) headwords, fuzzy off   zek-search -c TERM       vs rg -c --no-unicode (raw code page 932 bytes)
#   (a2)                       zek-search -c TERM       vs grep -r -F -c (code page 932 bytes)
#   (a3) rows printed          zek-search TERM          vs rg --no-unicode (the lines printed)
#   (s) one 376 MiB file       zek-search -c TERM       vs grep -F -c
#   (b) headwords, fuzzy on    zek-search -f TERM       vs rg -F -c -E shift_jis (UTF-8 term)
#   (c) everything, fuzzy on   zek-search -t -l -f TERM vs rg -F -c -E shift_jis
#   (1) one processor          taskset -c 0 zek-search  vs taskset -c 0 OLD_ZEK (with -o only)
#
# With -m, zek-search against itself instead, neither grep nor rg run, the
# memory not measured:
#
#   (r)  readings              zek-search -c -r TERM             vs zek-search -c TERM
#   (d)  dictionary forms      zek-search -c --deinflect TERM    vs zek-search -c TERM
#   (rdf) both, fuzzy          zek-search -c -r --deinflect -f   vs zek-search -c -f TERM
#   (p)  plain, new against old zek-search -c TERM            vs OLD_ZEK -c TERM (with -o only)
#
# rg runs with its default threads. Then the peak memory of zek-search on
# both corpora against 64 MiB. TERMs are UTF-8; the default ones are 学校,
# 山田 and コンピュータ.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
build="$root/build-bench"
corpus="$root/bench/corpus"
size_mb=500
single="$root/bench/corpus-single"
single_mb=394.265  # 376 MiB
old_zek=""
cold=0
modes=0
while getopts "n:b:c:s:1:o:Cmh" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) build=$OPTARG ;;
    c) corpus=$OPTARG ;;
    s) size_mb=$OPTARG ;;
    1) single=$OPTARG ;;
    o) old_zek=$OPTARG ;;
    C) cold=1 ;;
    m) modes=1 ;;
    *) sed -n '2,35s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
if ((cold)) && [[ $(id -u) != 0 ]]; then
  echo "compare.sh: -C needs root to drop the page cache; measuring warm" >&2
  cold=0
fi
shift $((OPTIND - 1))
terms=("$@")
((${#terms[@]})) || terms=(学校 山田 コンピュータ)

for tool in grep rg iconv od python3 /usr/bin/time cmake taskset; do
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
if ((!modes)) && ! grep -qs "^size_mb=$single_mb single=one " "$single/.corpus-stamp"; then
  python3 "$root/bench/make_corpus.py" --out "$single" --size-mb "$single_mb" --single one
fi
single_file="$single/one/ALL.DIC"
mapfile -t files < <(find "$corpus" -type f -name '*.DIC' | LC_ALL=C sort)
((${#files[@]})) || { echo "compare.sh: no *.DIC file in $corpus" >&2; exit 2; }
total_bytes=$(cat "${files[@]}" | wc -c)
largest=$(stat -c %s "${files[@]}" | sort -n | tail -1)
echo "corpus: $corpus, ${#files[@]} files, $((total_bytes / 1000000)) MB, largest $largest bytes"
echo "zek-search: $zek ($build_type)"
echo "grep: $(grep --version | head -1); rg: $(rg --version | head -1)"
((modes)) || echo "single file: $single_file, $(stat -c %s "$single_file") bytes"
echo "runs per command: $runs, $( ((cold)) && echo "cold cache (dropped before every run)" || echo "warm cache"), wall time in seconds"

# zek-search reads the settings store for what -d/-e leave open: give it an
# empty one so the user's settings can't change what is measured.
export XDG_CONFIG_HOME="$scratch/config"
# grep compares bytes, as zek-search does; rg gets the same files and the
# term in UTF-8, and transcodes every file with -E shift_jis.
export LC_ALL=C

cat "${files[@]}" >/dev/null  # into the page cache
((modes)) || cat "$single_file" >/dev/null

# Wall time of one run of "$@" in seconds. The output goes to a file: GNU
# grep stops at its first match when its output is /dev/null. Cold: the page
# cache is dropped first.
time_once() {
  if ((cold)); then sync; echo 3 >/proc/sys/vm/drop_caches; fi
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

if ((modes)); then
  for term in "${terms[@]}"; do
    terms_now=$term
    echo
    echo "== term $term: zek-search finds $("$zek" -c -d "$corpus" -e .DIC -- "$term" || true)" \
      "headwords; -r $("$zek" -c -r -d "$corpus" -e .DIC -- "$term" || true);" \
      "--deinflect $("$zek" -c --deinflect -d "$corpus" -e .DIC -- "$term" || true);" \
      "-r --deinflect -f $("$zek" -c -r --deinflect -f -d "$corpus" -e .DIC -- "$term" || true)"
    echo "(r) readings: zek-search -c -r vs zek-search -c"
    compare "(r) -r vs plain" 1.15 :: "$zek" -c -r -d "$corpus" -e .DIC -- "$term" \
      :: "$zek" -c -d "$corpus" -e .DIC -- "$term"
    echo "(d) dictionary forms: zek-search -c --deinflect vs zek-search -c"
    compare "(d) --deinflect vs plain" 1.3 :: "$zek" -c --deinflect -d "$corpus" -e .DIC -- "$term" \
      :: "$zek" -c -d "$corpus" -e .DIC -- "$term"
    echo "(rdf) both, fuzzy: zek-search -c -r --deinflect -f vs zek-search -c -f"
    compare "(rdf) -r --deinflect -f vs -f" 1.5 :: \
      "$zek" -c -r --deinflect -f -d "$corpus" -e .DIC -- "$term" \
      :: "$zek" -c -f -d "$corpus" -e .DIC -- "$term"
    if [[ -n $old_zek ]]; then
      echo "(p) plain: zek-search -c vs $old_zek -c"
      compare "(p) plain, new vs old" 1.02 :: "$zek" -c -d "$corpus" -e .DIC -- "$term" \
        :: "$old_zek" -c -d "$corpus" -e .DIC -- "$term"
    fi
  done
  echo
  echo "== summary (ratio = median zek-search / median other)"
  printf '%-34s %-14s %7s  %5s  %s\n' target term ratio limit verdict
  printf '%s\n' "${summary[@]}"
  exit 0
fi

for term in "${terms[@]}"; do
  terms_now=$term
  sjis=$(printf '%s' "$term" | iconv -f UTF-8 -t CP932)
  # The raw bytes as an rg pattern: (?-u)\x8a\x77...
  raw="(?-u)$(printf '%s' "$sjis" | od -An -tx1 | tr -d ' \n' | sed 's/../\\x&/g')"
  hits=$("$zek" -d "$corpus" -e .DIC -- "$term" | wc -l || true)
  lines=$(grep -r -F -c --include='*.DIC' -- "$sjis" "$corpus" | awk -F: '{ s += $NF } END { print s + 0 }')
  echo
  echo "== term $term: zek-search finds $hits headwords; grep counts $lines lines"
  # Counts against counts: -c prints the number of entries found, as rg and
  # grep print the number of lines; (a3) prints every row against every line.
  echo "(a) headwords, fuzzy off: zek-search -c vs rg -c --no-unicode $raw"
  compare "(a) headword vs rg raw bytes" 1.0 :: "$zek" -c -d "$corpus" -e .DIC -- "$term" \
    :: rg -c --no-unicode -- "$raw" "$corpus"
  echo "(a2) headwords, fuzzy off: zek-search -c vs grep -r -F -c"
  compare "(a2) headword vs grep -r -F -c" 0.5 :: "$zek" -c -d "$corpus" -e .DIC -- "$term" \
    :: grep -r -F -c --include='*.DIC' -- "$sjis" "$corpus"
  echo "(a3) rows printed: zek-search vs rg --no-unicode $raw"
  compare "(a3) rows vs rg lines" 1.0 :: "$zek" -d "$corpus" -e .DIC -- "$term" \
    :: rg --no-unicode -- "$raw" "$corpus"
  echo "(s) one 376 MiB file: zek-search -c vs grep -F -c"
  compare "(s) single file vs grep -F -c" 0.5 :: "$zek" -c -d "$single" -e .DIC -- "$term" \
    :: grep -F -c -- "$sjis" "$single_file"
  echo "(b) headwords, fuzzy on: zek-search -f vs rg -F -c -E shift_jis"
  compare "(b) -f vs rg -E shift_jis" 0.5 :: "$zek" -d "$corpus" -e .DIC -f -- "$term" \
    :: rg -F -c -E shift_jis -- "$term" "$corpus"
  echo "(c) body text, links, fuzzy: zek-search -t -l -f vs rg -F -c -E shift_jis"
  compare "(c) -t -l -f vs rg -E shift_jis" 1.0 :: "$zek" -d "$corpus" -e .DIC -t -l -f -- "$term" \
    :: rg -F -c -E shift_jis -- "$term" "$corpus"
  if [[ -n $old_zek ]]; then
    echo "(1) one processor: taskset -c 0 zek-search vs taskset -c 0 $old_zek"
    compare "(1) one processor, new vs old" 1.0 :: taskset -c 0 "$zek" -d "$corpus" -e .DIC -- "$term" \
      :: taskset -c 0 "$old_zek" -d "$corpus" -e .DIC -- "$term"
  fi
  peaks=()
  for options in "" "-f" "-t -l -f"; do
    # shellcheck disable=SC2086 # the options are words
    peak_of "$zek" -d "$corpus" -e .DIC $options -- "$term"
    peaks+=("${options:-headwords} ${last_kib}")
  done
  peak_of "$zek" -d "$single" -e .DIC -- "$term"
  peaks+=("single file ${last_kib}")
  echo "peak memory (KiB): ${peaks[0]}, ${peaks[1]}, ${peaks[2]}, ${peaks[3]}"
done

limit_kib=$((64 * 1024))
echo
echo "== summary (ratio = median zek-search / median other)"
printf '%-34s %-14s %7s  %5s  %s\n' target term ratio limit verdict
printf '%s\n' "${summary[@]}"
verdict=met
((peak_kib <= limit_kib)) || verdict=MISSED
echo "peak memory of zek-search: $peak_kib KiB; limit 64 MiB ($limit_kib KiB): $verdict"
