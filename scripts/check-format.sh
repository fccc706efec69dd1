#!/usr/bin/env bash
# Fails when a C++ file is not as clang-format (Debian's clang-format 14 and
# the repository's .clang-format) would write it, naming every such file:
#   scripts/check-format.sh [FILE...]
# Without arguments: every .cpp and .h below app, bench, core, frontend,
# fuzz, platform and tests, the files the CMake target `format` rewrites
# in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z "$clang_format" ]]; then
  echo "check-format: clang-format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(find app bench core frontend fuzz platform tests -type f \
                         \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
fi

if ! report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
  unformatted=$(grep -E '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' \
                  <<<"$report" | cut -d: -f1 | uniq || true)
  if [[ -z "$unformatted" ]]; then
    echo "$report" >&2  # clang-format failed for another reason
  else
    echo "check-format: not formatted (clang-format -i FILE... rewrites them):" >&2
    sed 's/^/  /' <<<"$unformatted" >&2
  fi
  exit 1
fi
echo "check-format: ${#files[@]} files checked, all formatted"
