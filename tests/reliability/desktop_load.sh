#!/usr/bin/env bash
# Load check of the desktop program: one search of the 500 MB benchmark
# corpus yielding over a million results, in the real main window, with the
# UI thread's heartbeat, the repaints and the resident memory measured.
#
#   tests/reliability/desktop_load.sh [driver options]
#
# Builds zek_desktop_load (in ZEK_LOAD_BUILD as that tree is configured, else
# Release in build-load/), makes
# bench/corpus with bench/make_corpus.py when it is missing (about 40 s),
# then runs the driver on the offscreen platform (QT_QPA_PLATFORM overrides;
# tests/qt/with-display.sh gives a virtual X display). The default search,
# "e" with body text and fuzzy folding, lists about 3.4 million rows; driver
# options replace it (see tests/reliability/desktop_load.cpp), e.g.
#   tests/reliability/desktop_load.sh --term ー --txt --fuzzy
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZEK_LOAD_BUILD:-$root/build-load}
corpus=${ZEK_LOAD_CORPUS:-$root/bench/corpus}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_WERROR=ON >/dev/null
fi
cmake --build "$build" --target zek_desktop_load >/dev/null
if ! grep -qs "^size_mb=500 " "$corpus/.corpus-stamp"; then
  python3 "$root/bench/make_corpus.py" --out "$corpus" --size-mb 500
fi
args=("$@")
((${#args[@]})) || args=(--term e --txt --fuzzy)
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$build/tests/reliability/zek_desktop_load" --dir "$corpus" "${args[@]}"
