#!/usr/bin/env bash
# Runs the fuzz targets for a bounded time each:
#
#   fuzz/run.sh [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [TARGET...]
#
# Builds the fuzz preset first (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) unless -b names a build that exists. Every
# target starts from its committed seeds in fuzz/corpus/TARGET; what it learns
# goes to a work folder (ZEK_FUZZ_WORK, default /tmp/zek-fuzz/TARGET), never
# into the repository. Targets run side by side, JOBS at a time (default: the
# number of cores). Prints the executions each target ran; exits 1 if any
# target found something, leaving the input beside its log in the work folder.
#
# scripts/test.sh runs every target for 20 seconds. For a longer hunt, e.g.
# an hour each:   fuzz/run.sh -t 3600
# To add a finding to the corpus once it is fixed, copy its input into
# fuzz/corpus/TARGET/ under a name that says what it was (the replay tests in
# tests/reliability then run it in every build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=20
jobs=$(nproc)
build=""
while getopts "t:j:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: fuzz/run.sh [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

if [[ -z $build ]]; then
  build="$root/build-fuzz"
  (cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >/dev/null)
fi

mapfile -t all < <(sed -n '/^set(ZEK_FUZZ_TARGETS/,/^)/{/^  /s/^ *//p}' "$root/fuzz/targets.cmake")
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
work_root=${ZEK_FUZZ_WORK:-/tmp/zek-fuzz}

# Inputs big enough for lines of several 1023-byte pieces where it matters.
max_len_of() {
  case $1 in
    line_reader|scan|search_run) echo 16384 ;;
    viewer_entry) echo 131072 ;;
    *) echo 4096 ;;
  esac
}

dict_of() {
  case $1 in
    settings_file) echo "$root/fuzz/settings.dict" ;;
    *) echo "$root/fuzz/dictionary.dict" ;;
  esac
}

run_one() {
  local t=$1 work="$work_root/$1"
  mkdir -p "$work/corpus" "$work/findings"
  local log="$work/fuzz.log"
  local status=0
  "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -max_len="$(max_len_of "$t")" \
      -dict="$(dict_of "$t")" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$work/findings/" "$work/corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1 ||
    status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status != 0)); then
    echo "$t: FINDING after ${runs:-?} executions; log $log, inputs in $work/findings/"
    grep -m5 -E "ERROR|check failed|SUMMARY|differs|first difference" "$log" | sed 's/^/    /'
    return 1
  fi
  echo "$t: ${runs:-?} executions in ${seconds}s, no finding"
}

mkdir -p "$work_root"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  ( rc=0; run_one "$t" >"$work_root/$t.out" 2>&1 || rc=$?; echo $rc >"$work_root/$t.status" ) &
done
wait
failed=0
for t in "${targets[@]}"; do
  cat "$work_root/$t.out"
  [[ $(cat "$work_root/$t.status" 2>/dev/null) == 0 ]] || failed=1
  rm -f "$work_root/$t.out" "$work_root/$t.status"
done
exit $failed
