#include "core/search/scan.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"
#include "core/dictionary/file_system.h"
#include "core/dictionary/line_cursor.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/search_host.h"
#include "core/text/byte_ranks.h"
#include "core/text/bytes.h"
#include "core/text/line_kernels.h"

namespace zek {
namespace {

constexpr std::int64_t kNoOffset = -1;
constexpr std::size_t kStatusCapacity = 520;

bool IsAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    any |= word;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
}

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

// Where a window may end: a place where a delivery begins whatever bytes
// follow it, found in data[0, n), whose first byte begins a delivery. After
// a line feed, and after a carriage return that no line feed follows, a
// delivery always begins; without such a break, a line's deliveries are its
// 1023-byte pieces. 0 when no place is certain yet (fewer than 1024 bytes
// without a break).
std::int64_t WindowCut(const char* data, std::int64_t n) {
  const char* b = FindLastBreak(data, data + n);
  if (b != nullptr && (*b == '\n' || b + 1 < data + n)) return b - data + 1;
  // A carriage return as the last byte: what follows it is not known yet.
  // The last break before it has no line feed behind it.
  if (b != nullptr) b = FindLastBreak(data, b);
  if (b != nullptr) return b - data + 1;
  // No break in data[0, n - 1): whole pieces of one line.
  return (n - 1) / kDeliveryBytes * kDeliveryBytes;
}

// The three walks over the windows of one file, with the prefilters the key
// allows. The windows come in file order, each beginning where a delivery
// begins and holding whole deliveries; what an entry open at a window's end
// needs (its headword) is kept for the next.
class Scanner {
 public:
  Scanner(const ScanKey& key, std::uint32_t recorded_size, ScanOutput& out, ScanStart start)
      : key_(key),
        out_(out),
        recorded_size_(recorded_size),
        search_key_(key.key()),
        needle_(key.needle()),
        state_(start == ScanStart::kFileStart ? State::kOutside : State::kPrefix) {}

  // Scans data[0, size), the bytes at file offset `base` (data[size] is zero).
  // False when a stop request ended the scan.
  bool ScanWindow(const char* data, std::int64_t size, std::int64_t base) {
    data_ = data;
    size_ = size;
    base_ = base;
    next_hit_ = kUnknown;
    bool finished;
    if (!key_.txt && !key_.lnk && key_.method == ScanMethod::kAuto) {
      finished = !needle_.empty() || key_.have_units ? ScanHeadwordsByNeedle() : ScanHeadwords();
    } else {
      finished = ScanLines();
    }
    KeepHeadword();
    return finished;
  }

  bool Stopped() { return out_.Stopped(); }

  void TakeSeam(ScanSeam* seam) const {
    if (seam == nullptr) return;
    seam->closed = state_ != State::kPrefix && closed_;
    seam->in_entry = state_ == State::kInEntry;
    seam->entry_offset = entry_offset_;
    seam->headword.assign(headword_.data(), headword_.size());
  }

 private:
  // kPrefix: a part of a file scanned apart from the bytes before it, before
  // its first headword or other line: whether an entry is open is not known
  // here, so a match is handed on as CarriedResult.
  enum class State { kOutside, kInEntry, kPrefix };

  std::string_view TextOf(const Delivery& d) const {
    return std::string_view(data_ + d.start, static_cast<std::size_t>(d.text_end - d.start));
  }

  // The headword of an entry still open at the window's end, moved out of
  // the window's bytes before they are replaced.
  void KeepHeadword() {
    if (state_ != State::kInEntry || headword_.data() < data_ || headword_.data() > data_ + size_) {
      return;
    }
    kept_headword_.assign(headword_.data(), headword_.size());
    headword_ = kept_headword_;
  }

  // The progress step at a headword line (a file offset).
  void Progress(std::int64_t offset) {
    std::int64_t percentage =
        recorded_size_ == 0 ? 100 : offset * 100 / static_cast<std::int64_t>(recorded_size_);
    if (percentage == last_percentage_) return;
    last_percentage_ = percentage;
    out_.Progress(percentage);
  }

  // The first file offset whose percentage differs from the last one shown.
  std::int64_t NextProgressThreshold() const {
    if (last_percentage_ < 0) return 0;
    if (recorded_size_ == 0) return kNoOffset;  // always 100
    std::int64_t s = recorded_size_;
    return ((last_percentage_ + 1) * s + 99) / 100;
  }

  // A hit at window offset `hit` relative to a text that begins at `begin`.
  static std::int64_t HitIn(std::int64_t hit, std::int64_t begin) {
    return hit == kNoOffset ? kNoOffset : hit - begin;
  }

  bool PassesByteFilter(std::string_view raw) const {
    if (!key_.have_byte_filter) return true;
    static_assert(ScanKey::kMaxVectorFilter <= ByteSet::kMaxBytes);
    if (key_.filter_count <= ScanKey::kMaxVectorFilter) {
      return HoldsAnyByte(raw.data(), raw.size(), filter_set_);
    }
    for (char c : raw) {
      if (key_.byte_filter[static_cast<unsigned char>(c)]) return true;
    }
    return false;
  }

  // The first place in data_[from, size_) where the required bytes, or one
  // of the units, begin; nullptr when there is none.
  const char* FindNeedle(std::int64_t from) const {
    const std::size_t n = static_cast<std::size_t>(size_ - from);
    if (key_.have_units) return FindAnyOf(data_ + from, n, key_.units);
    return FindBytes(data_ + from, n, needle_.data(), needle_.size());
  }

  // Whether the text [begin, end) of the window holds the required bytes, or
  // one of the units begins in it; `hit` receives where the first of them
  // begins (an offset in the window), kNoOffset when nothing is
  // required. The next occurrence is remembered, so the window is searched
  // once, front to back. (A text lies within one delivery, so within one
  // window.)
  bool MayMatch(std::int64_t begin, std::int64_t end, std::int64_t& hit) {
    hit = kNoOffset;
    if (needle_.empty() && !key_.have_units) return true;
    // A unit is as short as one byte, and one that begins in the text is
    // enough: a pair that runs past its end is only a place more to fold.
    const std::int64_t m = key_.have_units ? 1 : static_cast<std::int64_t>(needle_.size());
    // A text too short to hold them (a body line of 8 bytes or fewer begins
    // past its own end) must not move the search ahead of later lines.
    if (begin + m > end) return false;
    if (next_hit_ != kNoOffset && next_hit_ < begin) next_hit_ = kUnknown;
    if (next_hit_ == kUnknown) {
      const char* found = begin + m <= size_ ? FindNeedle(begin) : nullptr;
      next_hit_ = found == nullptr ? kNoOffset : found - data_;
    }
    hit = next_hit_;
    return next_hit_ != kNoOffset && next_hit_ + m <= end;
  }

  // Whether the raw text `raw` matches. `first_hit`, when not kNoOffset, is
  // where the first occurrence of the required bytes or units at or after
  // the text's start begins, relative to raw.data(): one that begins past a
  // suffix cut lies wholly in the part that is cut away, and so does every
  // other occurrence of the text, so the folded front cannot hold the key.
  bool Matches(std::string_view raw, bool cut_suffix, std::int64_t first_hit = kNoOffset) {
    // ASCII folds to ASCII, so a key with a byte of 0x80 or more can never be
    // found in a text without one (such as most glosses).
    if (key_.has_high_byte && IsAscii(raw)) return false;
    if (!PassesByteFilter(raw)) return false;
    if (cut_suffix) {
      std::size_t suffix = FindTextIn(raw, " (");
      if (suffix != std::string_view::npos) {
        // Everything from the raw " (" on folds to a text that starts with
        // " (" (the space and the parenthesis are units of their own), so
        // the cut falls at or before it: only the part in front is folded.
        if (first_hit != kNoOffset && first_hit >= static_cast<std::int64_t>(suffix)) return false;
        std::string_view front = raw.substr(0, suffix);
        if (key_.fzy) front = std::string_view(folded_, FoldSpan(folded_, front));
        return MatchBeforeCut(front, search_key_, true);
      }
    }
    std::string_view folded = raw;
    if (key_.fzy) folded = std::string_view(folded_, FoldSpan(folded_, raw));
    return FindTextIn(folded, search_key_) != std::string_view::npos;
  }

  // A body or link line of the open entry matches.
  void EntryMatches() {
    if (state_ == State::kPrefix) {
      out_.CarriedResult();
    } else {
      out_.Result(headword_, entry_offset_);
    }
    state_ = State::kOutside;
  }

  // The plain walk: every delivery in turn, the rules in their order.
  bool ScanLines() {
    std::int64_t pos = 0;
    std::int64_t hit = kNoOffset;
    while (pos < size_) {
      Delivery d = NextDelivery(data_, size_, pos);
      std::string_view line = TextOf(d);
      switch (ClassifyLine(line)) {
        case LineKind::kHeadword:
          Progress(base_ + d.start);
          headword_ = HeadwordOf(line);
          state_ = State::kInEntry;
          closed_ = true;
          entry_offset_ = base_ + d.start;
          if (key_.headwords && MayMatch(d.start + 1, d.text_end, hit) &&
              Matches(headword_, true, HitIn(hit, d.start + 1))) {
            out_.Result(headword_, entry_offset_);
            state_ = State::kOutside;
          }
          break;
        case LineKind::kOther:
          state_ = State::kOutside;
          closed_ = true;
          break;
        case LineKind::kLink:
          if (state_ != State::kOutside && key_.lnk) {
            if (MayMatch(d.start + kLinkTargetStart, d.text_end, hit) &&
                Matches(LinkTargetOf(line), true, HitIn(hit, d.start + kLinkTargetStart))) {
              EntryMatches();
            }
            break;
          }
          [[fallthrough]];
        case LineKind::kBody:
          if (state_ != State::kOutside && key_.txt &&
              MayMatch(d.start + static_cast<std::int64_t>(kBodyTextStart), d.text_end, hit) &&
              Matches(BodyTextOf(line), false)) {
            EntryMatches();
          }
          break;
      }
      pos = d.next;
      if (Stopped()) return false;
    }
    return true;
  }

  // The first headword delivery of the window that starts at or after
  // `from`. Headword lines are found by their "#" and kept only where a
  // delivery begins.
  std::int64_t NextHeadword(std::int64_t from, std::int64_t& anchor) const {
    while (from >= 0 && from < size_) {
      const void* hash = std::memchr(data_ + from, '#', static_cast<std::size_t>(size_ - from));
      if (hash == nullptr) return kNoOffset;
      std::int64_t at = static_cast<const char*>(hash) - data_;
      // Right after a line break a delivery always begins; only a "#" inside
      // a line needs the piece arithmetic of an overlong line.
      if (at == 0 || data_[at - 1] == '\n' || data_[at - 1] == '\r') {
        anchor = at;
        return at;
      }
      std::int64_t start = DeliveryContaining(data_, anchor, at);
      anchor = start;
      if (start == at) return at;
      from = at + 1;
    }
    return kNoOffset;
  }

  // Headwords only: every headword delivery in turn, nothing else read.
  bool ScanHeadwords() {
    std::int64_t anchor = 0;
    for (std::int64_t at = NextHeadword(0, anchor); at != kNoOffset;) {
      Delivery d = NextDelivery(data_, size_, at);
      Progress(base_ + at);
      std::string_view headword = HeadwordOf(TextOf(d));
      if (Matches(headword, true)) out_.Result(headword, base_ + at);
      if (Stopped()) return false;
      at = NextHeadword(d.next, anchor);
    }
    return true;
  }

  // Headwords only, with required bytes: only headwords that hold them can
  // match. Jump from one occurrence to the next and interleave the progress
  // steps, which fall on other headword lines, in file order.
  bool ScanHeadwordsByNeedle() {
    std::int64_t progress_anchor = 0;
    const std::int64_t first_threshold = NextProgressThreshold();
    std::int64_t next_progress =
        first_threshold == kNoOffset
            ? kNoOffset
            : NextHeadword(first_threshold > base_ ? first_threshold - base_ : 0, progress_anchor);
    // Shows the progress steps of the headword lines up to `limit`. A stop
    // requested during them ends the scan after that line; at `limit` itself
    // that is the line in hand, which is finished (and tested) first.
    auto progress_up_to = [&](std::int64_t limit) {
      while (next_progress != kNoOffset && (limit == kNoOffset || next_progress <= limit)) {
        Progress(base_ + next_progress);
        if (next_progress != limit && Stopped()) return false;
        std::int64_t threshold = NextProgressThreshold();
        if (threshold == kNoOffset) {
          next_progress = kNoOffset;
          break;
        }
        threshold -= base_;
        next_progress = NextHeadword(threshold > next_progress ? threshold : next_progress + 1,
                                     progress_anchor);
      }
      return true;
    };

    std::int64_t hit_anchor = 0;
    std::int64_t from = 0;
    while (from < size_) {
      const char* hit = FindNeedle(from);
      if (hit == nullptr) break;
      std::int64_t start = DeliveryContaining(data_, hit_anchor, hit - data_);
      hit_anchor = start;
      Delivery d = NextDelivery(data_, size_, start);
      // A unit that begins past the text's end (a pair across its break) is
      // no unit of the text; the first in it would have been found first.
      if (data_[start] == '#' && hit - data_ < d.text_end) {
        std::string_view headword = HeadwordOf(TextOf(d));
        if (Matches(headword, true, HitIn(hit - data_, start + 1))) {
          if (!progress_up_to(start)) return false;
          out_.Result(headword, base_ + start);
        }
      }
      if (Stopped()) return false;
      from = d.next;
    }
    return progress_up_to(kNoOffset);
  }

  const ScanKey& key_;
  ScanOutput& out_;
  const char* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t base_ = 0;
  std::uint32_t recorded_size_;
  std::string_view search_key_;
  std::string_view needle_;
  std::int64_t last_percentage_ = -1;
  State state_;
  bool closed_ = false;  // a headword or other line was seen
  std::string_view headword_;
  std::int64_t entry_offset_ = 0;
  std::string kept_headword_;
  // The filter's bytes when there are few enough of them (else unused).
  const ByteSet filter_set_{key_.filter_bytes.data(),
                            std::min(key_.filter_count, ScanKey::kMaxVectorFilter)};
  static constexpr std::int64_t kUnknown = -2;
  std::int64_t next_hit_ = kUnknown;
  char folded_[kLineCapacity];
};

}  // namespace

ScanKey MakeScanKey(std::string_view term, const Settings& settings, ScanMethod method,
                    bool links_only) {
  ScanKey key;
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

bool ScanDictionary(const ScanKey& key, const DicFile& file, std::uint32_t recorded_size,
                    ScanOutput& out) {
  Scanner scanner(key, recorded_size, out, ScanStart::kFileStart);
  if (file.size <= 0) return !scanner.Stopped();
  return scanner.ScanWindow(file.data, file.size, 0);
}

bool ScanFileRange(const ScanKey& key, ReadableFile& file, std::int64_t begin, std::int64_t end,
                   std::uint32_t recorded_size, ScanStart start, std::size_t window_bytes,
                   std::vector<char>& buffer, ScanOutput& out, ScanSeam* seam) {
  Scanner scanner(key, recorded_size, out, start);
  if (begin >= end) {
    scanner.TakeSeam(seam);
    return !scanner.Stopped();
  }
  const std::int64_t window = window_bytes > 0 ? static_cast<std::int64_t>(window_bytes) : 1;
  // Fewer than 1024 bytes are held whenever one more read is needed.
  const std::size_t capacity = static_cast<std::size_t>(window + kDeliveryBytes + 2);
  if (buffer.size() < capacity) buffer.resize(capacity);
  char* data = buffer.data();
  std::int64_t pos = begin;
  while (pos < end) {
    std::int64_t held = 0;
    std::int64_t cut = 0;
    for (;;) {
      const std::int64_t n = std::min(window, end - (pos + held));
      file.ReadAt(pos + held, data + held, static_cast<std::size_t>(n));
      held += n;
      cut = pos + held == end ? held : WindowCut(data, held);
      if (cut > 0) break;
    }
    // The byte at the cut is read again with the next window: here it ends
    // the block, as the zero byte behind a file's data does (a carriage
    // return before a cut has no line feed behind it).
    data[cut] = '\0';
    if (!scanner.ScanWindow(data, cut, pos)) return false;
    pos += cut;
  }
  scanner.TakeSeam(seam);
  return true;
}

std::int64_t NextSureStart(ReadableFile& file, std::int64_t at) {
  const std::int64_t size = file.size();
  if (at <= 0) return 0;
  if (at >= size) return size;
  char piece[4096];
  std::int64_t from = at - 1;
  for (;;) {
    const std::int64_t n = std::min<std::int64_t>(sizeof piece, size - from);
    file.ReadAt(from, piece, static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
      if (piece[i] == '\n') return from + i + 1;
      if (piece[i] == '\r') {
        if (i + 1 == n) break;  // what follows is read with the next piece
        if (piece[i + 1] != '\n') return from + i + 1;
      }
    }
    if (from + n >= size) return size;
    from += n > 1 ? n - 1 : 1;
  }
}

void HostOutput::Progress(std::int64_t percentage) {
  char status[kStatusCapacity];
  std::snprintf(status, sizeof status, "%3" PRId64 "%% %.*s[%" PRIu32 "/%" PRId32 "]", percentage,
                static_cast<int>(path_.size()), path_.data(), row_ + 1, dic_count_);
  host_.SetStatusText(status);
  host_.Repaint();
}

void HostOutput::Result(std::string_view headword, std::int64_t entry_offset) {
  host_.AddResult(headword, row_, static_cast<std::uint32_t>(entry_offset));
}

}  // namespace zek
