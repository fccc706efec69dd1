#!/usr/bin/env bash
# Installs the Debian 12 packages ZEK needs, by purpose:
#   scripts/install-deps.sh [run] [test] [windows] [bench]
#   run      build and run the programs (scripts/run.sh): the build tools,
#            Qt and ICU;
#   test     the test suites, sanitizers, analysis, fuzzing and package check
#            (scripts/test.sh takes all four);
#   windows  the Windows cross builds and Wine to test them;
#   bench    the benchmarks (bench/) and their corpus.
# With no purpose it installs them all. Safe to run again; does nothing when
# everything is present.
set -euo pipefail

run=(
  cmake ninja-build g++ pkg-config
  libicu-dev qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev qt6-translations-l10n
  fonts-ipafont-gothic python3
)
test=(
  git libgtest-dev libgmock-dev googletest
  xvfb xauth openbox x11-utils
  dbus-daemon ibus ibus-anthy
  clang libclang-rt-14-dev clang-format
  edict enamdict kanjidic libeb16-dev eb-utils freepwing xclip
  dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin
)
windows=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 wine32:i386 locales unzip
)
bench=(libbenchmark-dev ripgrep edict enamdict)

purposes=("$@")
((${#purposes[@]})) || purposes=(run test windows bench)
packages=("${run[@]}")
windows_wanted=0
for purpose in "${purposes[@]}"; do
  case $purpose in
    run) ;;
    test) packages+=("${test[@]}") ;;
    windows) packages+=("${windows[@]}") windows_wanted=1 ;;
    bench) packages+=("${bench[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [run] [test] [windows] [bench]" >&2; exit 2 ;;
  esac
done

need_root() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: need root to $1" >&2
    exit 1
  fi
}

# wine32 runs the 32-bit Windows build; it comes from the i386 architecture.
if ((windows_wanted)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root "add the i386 architecture (for wine32)"
  dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  need_root "install: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes code page 932 from a Japanese locale.
if ((windows_wanted)) && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  need_root "generate the ja_JP.UTF-8 locale"
  sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
