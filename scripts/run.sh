#!/usr/bin/env bash
# The main job: install what is needed, build everything, then search the
# sample dictionaries with zek-search.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
echo "== zek-search -d samples 辞書 (headwords holding 辞書)"
"$root/build/app/cli/zek-search" -d "$root/samples" -- 辞書 || true
echo "== zek-search -d samples -f -t かな (fuzzy, body text too)"
"$root/build/app/cli/zek-search" -d "$root/samples" -f -t -- かな || true
