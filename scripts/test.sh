#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-test" -DZEK_WERROR=ON
ctest --test-dir "$root/build-test" --output-on-failure --parallel "$(nproc)"
