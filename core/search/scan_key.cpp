#include "core/search/scan_key.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/search/fold_text.h"
#include "core/text/byte_ranks.h"
#include "core/text/bytes.h"

namespace zek {
namespace {

using detail::IsAscii;
using detail::ScanMethod;

// Bytes that every text matching `key` holds as they stand. Without fuzzy
// folding that is the key itself. With it, a character with a lead byte in
// the folded key can only come from that same character unfolded (no
// mapping yields a double-byte character), so the longest run of such
// characters must stand in the raw text. Empty when nothing is required.
std::string_view RequiredBytes(std::string_view key, bool fuzzy) {
  if (!fuzzy) return key;
  std::size_t best = 0, best_len = 0, run = 0, run_len = 0, i = 0;
  while (i < key.size()) {
    if (IsLeadByte(static_cast<unsigned char>(key[i])) && i + 1 < key.size()) {
      if (run_len == 0) run = i;
      run_len += 2;
      if (run_len > best_len) {
        best = run;
        best_len = run_len;
      }
      i += 2;
    } else {
      run_len = 0;
      i += 1;
    }
  }
  return key.substr(best, best_len);
}

// The double-byte units whose folding has no lead byte (one byte, or two
// bytes of which neither leads): the only double-byte units that can write a
// one-byte character. Folded once, since every fuzzy key needs them.
struct FoldedUnit {
  std::uint16_t unit, result;
};
const std::vector<FoldedUnit>& UnitsFoldingOffLead() {
  static const std::vector<FoldedUnit> units = [] {
    std::vector<FoldedUnit> found;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int second = 0; second <= 0xFF; ++second) {
        const auto unit = static_cast<std::uint16_t>(lead << 8 | second);
        const std::uint16_t r = FoldUnit(unit);
        if (r <= 0xFF || !IsLeadByte(static_cast<unsigned char>(r >> 8)))
          found.push_back({unit, r});
      }
    }
    return found;
  }();
  return units;
}

// Calls add(unit) for every raw unit whose folding writes the one-byte
// character c: c itself, each other byte that folds to c (a lower-case
// letter, ｰ), and each double-byte character whose folding holds c (as
// lead << 8 | second). Stops when add returns false; false then.
template <typename Add>
bool ForEachUnitWriting(unsigned char c, Add add) {
  if (!add(std::uint16_t{c})) return false;
  for (int x = 0; x < 256; ++x) {
    if (x != c && !IsLeadByte(static_cast<unsigned char>(x)) &&
        FoldUnit(static_cast<std::uint16_t>(x)) == c && !add(static_cast<std::uint16_t>(x))) {
      return false;
    }
  }
  for (const FoldedUnit& f : UnitsFoldingOffLead()) {
    const unsigned hi = f.result >> 8, lo = f.result & 0xFF;
    const bool writes_c = f.result <= 0xFF ? lo == c : hi == c || lo == c;
    if (writes_c && !add(f.unit)) return false;
  }
  return true;
}

// Calls fn(c) for each one-byte character c of a folded key, in order.
template <typename Fn>
void ForEachOneByteChar(std::string_view key, Fn fn) {
  for (std::size_t i = 0; i < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsLeadByte(c)) {
      i += 2;
    } else {
      ++i;
      fn(c);
    }
  }
}

// With fuzzy folding and no required bytes: a set of bytes of which every
// matching raw text holds at least one. Each one-byte character c of the
// folded key comes from a unit whose folding writes c: the byte c itself
// (alone or before a half-width mark), a byte that folds to c, or a mapped
// double-byte character, which is then present with its trail byte. The
// character of the key with the fewest such bytes is taken. False when no
// character gives a set.
bool MakeByteFilter(std::string_view key, std::array<bool, 256>& filter) {
  std::size_t best_count = 257;
  ForEachOneByteChar(key, [&](unsigned char c) {
    std::array<bool, 256> set{};
    ForEachUnitWriting(c, [&](std::uint16_t unit) {
      set[unit & 0xFF] = true;
      return true;
    });
    std::size_t count = 0;
    for (bool b : set) count += b ? 1 : 0;
    if (count < best_count) {
      best_count = count;
      filter = set;
    }
  });
  return best_count <= 256;
}

// How often a needle of a unit set occurs in dictionary text, per million
// bytes: the pairs whose first byte has no table entry are taken to be as
// rare as their rarer byte.
std::uint32_t ShareOfByte(unsigned char b) { return kByteShare[b]; }
std::uint32_t ShareOfPair(unsigned char first, unsigned char second) {
  if (first >= 0x81 && first <= 0x83) return kPairShare[(first - 0x81) * 256u + second];
  return std::min(kByteShare[first], kByteShare[second]);
}

// What one more vector compare in FindAnyOf costs, in the share (per million
// bytes) of needle hits that cost as much: a hit sends the scan to the line
// around it, some hundred times the work of a compare over a byte.
constexpr std::uint32_t kCompareCost = 60;
// Beyond this share of hits, a headwords-only scan spends more on jumping
// from hit to hit (finding each hit's line) than on walking the headwords
// with the byte filter: over the benchmark corpus the units of H (some
// 11,000 a million) still made it faster, those of E and I (some 20,000)
// slower. A scan that walks every line anyway only gains from them.
constexpr std::uint64_t kMaxHeadwordJumpShare = 15000;

// With fuzzy folding and no required bytes: the raw units of which every
// matching raw text holds at least one, as needles. Each one-byte character
// c of the folded key (where a match of the key begins, the folded text is
// stepped as the key is, so c is a character of its own there) is written by
// one unit of the raw text: a byte that folds to c, any byte with a
// half-width mark after it (both copied, so the byte c or the mark c is
// there), or a double-byte character whose folding writes c, which is then
// there with its second byte. Every unit is folded to find them, as the
// folding has it; the character of the key whose units cost least to look
// for is taken; `share` receives how often its units occur (per million
// bytes). False when no character gives a set that fits NeedleSet.
bool MakeUnitNeedles(std::string_view key, NeedleSet& units, std::uint64_t& share_out) {
  std::uint64_t best_cost = UINT64_MAX;
  ForEachOneByteChar(key, [&](unsigned char c) {
    NeedleSet set;
    const bool fits = ForEachUnitWriting(c, [&](std::uint16_t unit) {
      return unit <= 0xFF ? set.AddByte(static_cast<unsigned char>(unit))
                          : set.AddPair(static_cast<unsigned char>(unit >> 8),
                                        static_cast<unsigned char>(unit & 0xFF));
    });
    if (!fits) return;
    std::uint64_t share = 0;
    int firsts = 0;
    for (int k = 0; k < set.byte_count; ++k) share += ShareOfByte(set.bytes[k]);
    for (int k = 0; k < set.pair_count; ++k) {
      share += ShareOfPair(set.pair_first[k], set.pair_second[k]);
      if (k == 0 || set.pair_first[k] != set.pair_first[k - 1]) ++firsts;
    }
    const std::uint64_t cost =
        share + kCompareCost * static_cast<std::uint64_t>(set.byte_count + set.pair_count + firsts);
    if (cost < best_cost) {
      best_cost = cost;
      share_out = share;
      units = set;
    }
  });
  return best_cost != UINT64_MAX;
}

// The longest run of bytes that both `a` and `b` hold.
std::string_view LongestShared(std::string_view a, std::string_view b) {
  std::size_t best = 0, best_len = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::size_t n = 0;
      while (i + n < a.size() && j + n < b.size() && a[i + n] == b[j + n]) ++n;
      if (n > best_len) {
        best = i;
        best_len = n;
      }
    }
  }
  return a.substr(best, best_len);
}

// The forms folded as the term is, each once (an empty one never: it would
// equal every empty head).
std::vector<FormKey> FoldForms(const std::vector<DictionaryForm>& forms, bool fzy) {
  std::vector<FormKey> folded;
  char raw[kLineCapacity];
  char out[kLineCapacity];
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string_view form = forms[i].form;
    CopyBounded(raw, sizeof raw, form.substr(0, form.find('\0')));
    FoldText(out, raw, fzy);
    std::string text(out);
    if (text.empty()) continue;
    bool seen = false;
    for (const FormKey& f : folded) seen = seen || f.text == text;
    if (!seen) folded.push_back({std::move(text), static_cast<std::int32_t>(i)});
  }
  return folded;
}

}  // namespace

namespace detail {

ScanKey MakeScanKey(std::string_view term, const Settings& settings, ScanMethod method,
                    bool links_only, const std::vector<DictionaryForm>& forms) {
  ScanKey key;
  key.readings = settings.Yom == 1 && !links_only;
  if (settings.Dfl == 1 && !links_only) key.forms = FoldForms(forms, settings.Fzy != 0);
  key.txt = settings.Txt == 1 && !links_only;
  key.lnk = settings.Lnk == 1 || links_only;
  key.headwords = !links_only;
  key.fzy = settings.Fzy != 0;
  key.method = method;
  char cut[kTermCapacity];
  CopyBounded(cut, sizeof cut, term.substr(0, term.find('\0')));
  FoldText(key.folded, cut, key.fzy);
  key.folded_size = std::strlen(key.folded);
  key.has_high_byte = !IsAscii(key.key());
  if (method != ScanMethod::kAuto) return key;

  const std::string_view needle = RequiredBytes(key.key(), key.fzy);
  key.needle_begin = static_cast<std::size_t>(needle.data() - key.folded);
  key.needle_size = needle.size();
  if (!key.forms.empty()) {
    std::string_view shared = needle;
    for (const FormKey& f : key.forms) {
      if (shared.empty()) break;
      shared = LongestShared(shared, RequiredBytes(f.text, key.fzy));
    }
    key.head_needle.assign(shared);
  }
  if (key.fzy && needle.empty()) {
    std::uint64_t share = 0;
    key.have_units = MakeUnitNeedles(key.key(), key.units, share) &&
                     (key.txt || key.lnk || share <= kMaxHeadwordJumpShare);
    key.have_byte_filter = !key.have_units && MakeByteFilter(key.key(), key.byte_filter);
    if (key.have_byte_filter) {
      for (int b = 0; b < 256; ++b) {
        if (!key.byte_filter[static_cast<std::size_t>(b)]) continue;
        if (key.filter_count < ScanKey::kMaxVectorFilter) {
          key.filter_bytes[static_cast<std::size_t>(key.filter_count)] =
              static_cast<unsigned char>(b);
        }
        ++key.filter_count;
      }
    }
  }
  return key;
}

std::string_view NeedleOf(const ScanKey& key) {
  return key.key().substr(key.needle_begin, key.needle_size);
}

}  // namespace detail

ScanKey MakeScanKey(std::string_view term, const Settings& settings, bool links_only,
                    const std::vector<DictionaryForm>& forms) {
  return detail::MakeScanKey(term, settings, ScanMethod::kAuto, links_only, forms);
}

}  // namespace zek
