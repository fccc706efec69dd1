#!/usr/bin/env bash
# Installs what is needed, then checks, builds and runs every test:
#   1. every C++ file as clang-format writes it (scripts/check-format.sh),
#      before the long builds;
#   2. the plain build, warnings as errors (preset default);
#   3. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (asan);
#   4. the build with clang, its thread-safety analysis and ThreadSanitizer,
#      warnings as errors, and the threaded tests under it (tsan);
#   5. every fuzz target for a short, bounded time (fuzz; fuzz/run.sh runs
#      them longer by hand);
#   6. the desktop load check: a search listing millions of rows in the real
#      main window over the 500 MB benchmark corpus (made on first use), with
#      the plain build's program;
#   7. the Windows builds, cross-built and tested under Wine, and the
#      Windows zip made from them and checked (scripts/test-win32.sh);
#   8. the .deb, built and checked unpacked (scripts/check-package.sh).
# The sanitizer, fuzz and Windows trees carry line tables only for debug
# information: their reports and backtraces still name every frame's file and
# line, inlined ones too, and they build faster than with the full -g.
# ZEK_FUZZ_SECONDS sets the time per fuzz target (default 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh" run test windows bench
jobs=$(nproc)
# A second run recompiles only what changed when ccache is there (the test
# command does not install it: on a fresh machine it would only cost).
if command -v ccache >/dev/null && [[ -z ${CMAKE_CXX_COMPILER_LAUNCHER:-} ]]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi

echo "== format: every C++ file as clang-format writes it"
"$root/scripts/check-format.sh"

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
ZEK_LOAD_BUILD="$root/build-test" "$root/tests/reliability/desktop_load.sh"

echo "== win32: the Windows builds and their tests under Wine"
"$root/scripts/test-win32.sh"

echo "== package: the .deb, built, validated and run unpacked"
"$root/scripts/check-package.sh"
