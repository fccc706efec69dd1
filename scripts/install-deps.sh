#!/usr/bin/env bash
# Installs the Debian 12 packages ZEK needs to build, test, package and benchmark.
# Safe to run again; does nothing when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  xvfb xauth openbox x11-utils libx11-dev fonts-ipafont-gothic
  dbus-daemon ibus ibus-anthy
  clang libclang-rt-14-dev clang-format
  ripgrep edict enamdict
  python3 dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 wine32:i386 locales
)

# wine32 runs the 32-bit Windows build; it comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: need root to add the i386 architecture (for wine32)" >&2
    exit 1
  fi
  dpkg --add-architecture i386
fi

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

# Wine takes code page 932 from a Japanese locale.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: need root to generate the ja_JP.UTF-8 locale" >&2
    exit 1
  fi
  sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
