/*
 * Orders texts by Japanese linguistic rules in two ways: Compare() judges one pair, and SortKey()
 * turns one text into bytes whose plain order ranks it. Both must pass the same locale and width
 * flag, or lists sorted by keys would disagree with pairwise comparison.
 */
#include "platform/win32/win32_collator.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/collation.h"

namespace zek {
namespace {

const LCID kJapanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT);

int Length(std::string_view s) {
  return static_cast<int>(std::min<std::size_t>(s.size(), INT_MAX));
}

// Byte order, for the one case the locale cannot compare (text over 2 GiB).
int CompareBytes(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int Win32Collator::Compare(std::string_view a, std::string_view b, Text /*kind*/) const {
  int r = ::CompareStringA(kJapanese, NORM_IGNOREWIDTH, a.data(), Length(a), b.data(), Length(b));
  if (r == 0) return CompareBytes(a, b);
  // CompareStringA answers 1, 2 or 3 and CSTR_EQUAL is 2, so this gives -1, 0 or 1; its 0 means
  // failure and has to be caught before.
  return r - CSTR_EQUAL;
}

std::string Win32Collator::SortKey(std::string_view text, Text /*kind*/) const {
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNOREWIDTH;
  if (text.empty()) return {};
  // A roomy first guess usually saves the sizing call: 10 bytes of text get 56 for the key.
  std::string key(text.size() * 4 + 16, '\0');
  int n = ::LCMapStringA(kJapanese, kFlags, text.data(), Length(text), key.data(),
                         static_cast<int>(key.size()));
  if (n == 0) {
    int needed = ::LCMapStringA(kJapanese, kFlags, text.data(), Length(text), nullptr, 0);
    // With no key to be had, the text's own bytes serve as one.
    if (needed <= 0) return std::string(text);
    key.assign(static_cast<std::size_t>(needed), '\0');
    n = ::LCMapStringA(kJapanese, kFlags, text.data(), Length(text), key.data(), needed);
    if (n <= 0) return std::string(text);
  }
  // The key ends in a zero byte, which std::string order does not need.
  key.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  return key;
}

std::unique_ptr<Collator> NewResultCollator() { return std::make_unique<Win32Collator>(); }

}  // namespace zek
