#!/usr/bin/env bash
# Makes the Windows zip with the target windows-zip of the Linux build tree
# (build-test, or ZEK_NATIVE_BUILD_DIR) and checks it as a user would get it:
#   - it holds exactly both zek.exe, both zek-search.exe, both READMEs, the
#     licence and every sample dictionary, under one folder named for the
#     version;
#   - unpacked, the samples are the repository's bytes; the READMEs are UTF-8
#     with a byte order mark and CRLF line ends and name the version; the
#     licence is the repository's LICENSE, the MIT licence, with CRLF line
#     ends;
#   - each program is of its folder's architecture and imports only DLLs that
#     come with Windows;
#   - under Wine the unpacked zek-search.exe (both) prints the version, and
#     the 64-bit one finds a known headword in the unpacked samples, run as
#     the README shows it.
# scripts/test-win32.sh runs it after its cross builds, which the zip reuses,
# with its Wine prefix; alone it makes a Wine prefix of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${ZEK_NATIVE_BUILD_DIR:-"$root/build-test"}
jobs=${ZEK_JOBS:-$(nproc)}
version=$(sed -n 's/^project(zek VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
top="ZEK-$version"
zip="$native/$top-windows.zip"

fail() {
  echo "check-windows-zip: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zek-windows-zip-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if [[ -z "${WINEPREFIX:-}" ]]; then
  export WINEPREFIX="$scratch/wineprefix"
  mkdir -p "$WINEPREFIX"
  # Its server outlives the last program for a while; it goes first.
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LC_ALL=ja_JP.UTF-8
export DISPLAY=

echo "== windows-zip"
CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build "$native" --target windows-zip
[[ -f "$zip" ]] || fail "windows-zip made no $zip"

echo "== listing"
samples=$(cd "$root/samples" && find . -name '*.DIC' -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ -n $samples ]] || fail "no sample dictionary in $root/samples"
{
  for arch in x64 x86; do
    echo "$top/$arch/zek.exe"
    echo "$top/$arch/zek-search.exe"
  done
  echo "$top/README-en.txt"
  echo "$top/README-ja.txt"
  echo "$top/LICENSE.txt"
  while read -r sample; do echo "$top/samples/$sample"; done <<<"$samples"
} | LC_ALL=C sort >"$scratch/expected"
unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$scratch/listed"
diff -u "$scratch/expected" "$scratch/listed" || fail "$zip holds other files than those above"

echo "== unpacked files"
unzip -q "$zip" -d "$scratch/unpacked"
dir="$scratch/unpacked/$top"
while read -r sample; do
  cmp -s "$root/samples/$sample" "$dir/samples/$sample" || fail "samples/$sample differs from the repository's"
done <<<"$samples"
for readme in README-en.txt README-ja.txt; do
  file="$dir/$readme"
  [[ $(head -c3 "$file" | od -An -tx1 | tr -d ' ') == efbbbf ]] || fail "$readme has no byte order mark"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null || fail "$readme is not UTF-8"
  if LC_ALL=C grep -n $'[^\r]$\|^$' "$file" | head -n3 | grep .; then fail "$readme has lines not ended by CRLF"; fi
  [[ $(tail -c2 "$file" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "$readme does not end in CRLF"
  head -n1 "$file" | grep -qF "ZEK $version" || fail "$readme does not begin with ZEK $version"
done
sed 's/$/\r/' "$root/LICENSE" | cmp -s - "$dir/LICENSE.txt" ||
  fail "LICENSE.txt is not the repository's LICENSE with CRLF line ends"
head -n1 "$dir/LICENSE.txt" | grep -q '^MIT License' || fail "LICENSE.txt is not the MIT licence"
if grep -rlaF "$root" "$dir"; then fail "files above name the source tree"; fi

echo "== architectures and DLLs"
# The DLLs every Windows from 7 on has; anything else (libstdc++, libgcc,
# libwinpthread) would have to ship beside the programs.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll "
for arch in x64 x86; do
  case $arch in
    x64) format=pei-x86-64 ;;
    x86) format=pei-i386 ;;
  esac
  for program in zek.exe zek-search.exe; do
    exe="$dir/$arch/$program"
    LC_ALL=C x86_64-w64-mingw32-objdump -f "$exe" | grep -q "file format $format\$" || fail "$arch/$program is not $format"
    imports=$(LC_ALL=C x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
    [[ -n $imports ]] || fail "$arch/$program imports no DLL (read it with objdump -p)"
    for dll in $imports; do
      [[ $system_dlls == *" $dll "* ]] || fail "$arch/$program needs $dll, which Windows does not bring"
    done
  done
done

echo "== zek-search.exe under Wine"
for arch in x64 x86; do
  said=$(wine "$dir/$arch/zek-search.exe" --version </dev/null | tr -d '\r')
  [[ $said == "zek-search $version" ]] || fail "$arch/zek-search.exe --version says \"$said\""
done
# The README's example: from the unpacked folder, its samples folder named
# relatively. The offset is that of the headword line in the sample file.
headword=$(printf '#辞書 (じしょ)' | iconv -f UTF-8 -t CP932)
offset=$(LC_ALL=C grep -boaF "$headword" "$dir/samples/general.DIC" | head -n1 | cut -d: -f1)
[[ -n $offset ]] || fail "samples/general.DIC holds no headword 辞書 (じしょ)"
status=0
found=$(cd "$dir" && wine x64/zek-search.exe -d samples 辞書 </dev/null) || status=$?
((status == 0)) || fail "x64/zek-search.exe -d samples 辞書 ended with status $status"
grep -qF $'samples\\general.DIC\t'"$offset"$'\t辞書 (じしょ)' <<<"$found" ||
  fail "x64/zek-search.exe found no 辞書 (じしょ) at general.DIC:$offset: $found"
echo "check-windows-zip: $zip passes"
