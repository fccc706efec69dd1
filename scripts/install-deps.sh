#!/usr/bin/env bash
# Installs the Debian 12 packages ZEK needs to build, test, package and benchmark.
# Safe to run again; does nothing when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  xvfb xauth openbox x11-utils libx11-dev fonts-ipafont-gothic
  clang libclang-rt-14-dev clang-format
  ripgrep edict enamdict
  python3 dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: need root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
