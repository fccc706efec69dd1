#!/usr/bin/env bash
# Builds the .deb (Release, Debian's hardening flags) in
# build-pkg/ and checks it as a user would get it:
#   - lintian finds no error; the launcher and the AppStream metainfo validate;
#   - its copyright file and metainfo name the MIT licence, the copyright
#     file (Debian's machine-readable form) with LICENSE's text;
#   - unpacked into an empty root (dpkg -x), it holds the files it should and
#     no path of the source or build tree;
#   - both programs find every library they load among the host's, and each
#     library they link against belongs to a package the .deb depends on;
#   - from the unpacked tree, the programs print the one version, zek-search
#     searches the installed samples, and zek-import turns Debian's edict into
#     a dictionary folder that zek-search then searches.
# Needs what scripts/install-deps.sh installs. Prints the path of the .deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEK_PACKAGE_BUILD_DIR:-"$root/build-pkg"}
jobs=${ZEK_JOBS:-$(nproc)}
version=$(sed -n 's/^project(zek VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

fail() {
  echo "check-package: $*" >&2
  exit 1
}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# No install prefix given: the package installs under /usr from any tree.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_BUILD_TESTS=OFF \
  -DZEK_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$jobs"
rm -f "$build"/zek_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zek_*.deb)
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"

echo "== lintian"
# Root is how the test command runs; lintian's note about it is no finding.
lintian --fail-on error "$deb" 2> >(grep -v 'root privileges' >&2)

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg -x "$deb" "$tree"
usr="$tree/usr"

echo "== files"
for f in bin/zek bin/zek-search bin/zek-import \
  share/applications/zek.desktop \
  share/icons/hicolor/scalable/apps/zek.svg \
  share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/zek.png \
  share/man/man1/{zek,zek-search,zek-import}.1.gz \
  share/doc/zek/copyright share/doc/zek/changelog.gz \
  share/zek/samples/general.DIC; do
  [[ -f "$usr/$f" ]] || fail "missing /usr/$f"
done
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
if grep -rlF -e "$root" -e "$build" "$tree"; then fail "files above name the source or build tree"; fi

echo "== launcher and metainfo"
desktop-file-validate "$usr/share/applications/zek.desktop"
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo names no MIT licence"

echo "== licence"
copyright="$usr/share/doc/zek/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" ||
  fail "the copyright file is not in Debian's machine-readable form"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no MIT (Expat) licence"
# The licence's own text, as the source's LICENSE holds it.
sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" | sed 's/^$/./; s/^/ /' >"$tree/licence-expected"
sed -n '/^ Permission is hereby granted/,$p' "$copyright" | diff -u "$tree/licence-expected" - ||
  fail "the copyright file's licence text differs from LICENSE"

# The package that installed a library. With /lib a link to /usr/lib, dpkg
# knows each file under the path its package gave, which may be either.
owner() {
  local real candidate
  real=$(realpath "$1")
  for candidate in "$1" "$real" "${real#/usr}" "/usr${1#/usr}"; do
    if dpkg -S "$candidate" >/dev/null 2>&1; then
      dpkg -S "$candidate" | head -n1 | cut -d: -f1
      return
    fi
  done
}

echo "== libraries"
depends=$(dpkg-deb -f "$deb" Depends)
for p in python3 fonts-ipafont-gothic; do
  [[ " ${depends//,/ } " == *" $p "* ]] || fail "Depends lacks $p: $depends"
done
[[ $(dpkg-deb -f "$deb" Suggests) == *edict* ]] || fail "Suggests lacks edict"
for program in zek zek-search; do
  binary="$usr/bin/$program"
  resolved=$(ldd "$binary")
  if grep -q 'not found' <<<"$resolved"; then
    fail "$program: $(grep 'not found' <<<"$resolved")"
  fi
  for needed in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # "lib => path (address)", or for the dynamic loader "path (address)".
    path=$(awk -v lib="$needed" '$1 == lib && $2 == "=>" { print $3 }
      $2 != "=>" { n = split($1, part, "/"); if (n > 1 && part[n] == lib) print $1 }' <<<"$resolved")
    [[ -n $path ]] || fail "$program: $needed is not resolved"
    package=$(owner "$path")
    [[ " ${depends//,/ } " == *" $package "* ]] || fail "$program: $needed is in $package, which Depends lacks"
  done
done

echo "== run from the unpacked tree"
[[ $("$usr/bin/zek-search" --version) == "zek-search $version" ]] || fail "zek-search --version"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zek" --version) == "zek $version" ]] || fail "zek --version"
[[ $("$usr/bin/zek-import" --version) == "zek-import $version" ]] || fail "zek-import --version"
if env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zek" --bogus 2>/dev/null; then fail "zek took an argument"; fi
found=$(XDG_CONFIG_HOME="$tree/config" "$usr/bin/zek-search" -d "$usr/share/zek/samples" -- 辞書)
grep -qP '/general\.DIC\t31\t辞書 \(じしょ\)$' <<<"$found" || fail "no 辞書 in the samples: $found"

"$usr/bin/zek-import" -o "$tree/DIC/edict" /usr/share/edict/edict
found=$(XDG_CONFIG_HOME="$tree/config" "$usr/bin/zek-search" -d "$tree/DIC" -- 学校)
grep -qP '\t学校 \(がっこう\)$' <<<"$found" || fail "no 学校 in the imported edict"
echo "check-package: $deb passes"
