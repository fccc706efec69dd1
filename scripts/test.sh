#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test:
#   1. the plain build, warnings as errors (preset default);
#   2. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (asan);
#   3. the threaded tests under ThreadSanitizer (tsan);
#   4. every fuzz target for a short, bounded time (fuzz; fuzz/run.sh runs
#      them longer by hand);
#   5. the desktop load check: a search listing millions of rows in the real
#      main window over the 500 MB benchmark corpus (made on first use);
#   6. the .deb, built and checked unpacked (scripts/check-package.sh).
# ZEK_FUZZ_SECONDS sets the time per fuzz target (default 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
jobs=$(nproc)

for preset in default asan tsan; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  ctest --preset "$preset" --parallel "$jobs"
done

echo "== fuzz: every target for ${ZEK_FUZZ_SECONDS:-20}s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs"
"$root/fuzz/run.sh" -t "${ZEK_FUZZ_SECONDS:-20}" -j "$jobs" -b "$root/build-fuzz"

echo "== load: the desktop program over the benchmark corpus"
"$root/tests/reliability/desktop_load.sh"

"$root/scripts/test-win32.sh"
echo "== package: the .deb, built, validated and run unpacked"
"$root/scripts/check-package.sh"
