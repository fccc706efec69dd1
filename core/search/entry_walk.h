// EntryScan: the state of the entries of one file's scan, carried from one
// window of the file to the next, and the tests a walk over a window makes
// with it; the three walks themselves are in entry_walk.cpp. For the
// windowed reading of a file (scan.cpp) and the tests' whole-file scan.
//
// One scan's own: it runs on the thread that calls it and calls its
// ScanOutput there; several may share one ScanKey.
#ifndef ZEK_CORE_SEARCH_ENTRY_WALK_H_
#define ZEK_CORE_SEARCH_ENTRY_WALK_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/dictionary/line_cursor.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/scan.h"
#include "core/search/scan_key.h"
#include "core/text/bytes.h"
#include "core/text/line_kernels.h"

namespace zek::detail {

inline constexpr std::int64_t kNoOffset = -1;

// The walks over the windows of one file, with the prefilters the key
// allows. The windows come in file order, each beginning where a delivery
// begins and holding whole deliveries; what an entry open at a window's end
// needs (its headword) is kept for the next.
class EntryScan {
 public:
  EntryScan(const ScanKey& key, std::uint32_t recorded_size, ScanOutput& out, ScanStart start)
      : key_(key),
        out_(out),
        recorded_size_(recorded_size),
        search_key_(key.key()),
        needle_(NeedleOf(key)),
        head_needle_(key.head_needle),
        state_(start == ScanStart::kFileStart ? State::kOutside : State::kPrefix) {}

  // Scans data[0, size), the bytes at file offset `base` (data[size] is zero).
  // False when a stop request ended the scan.
  bool ScanWindow(const char* data, std::int64_t size, std::int64_t base);

  bool Stopped() { return out_.Stopped(); }

  void TakeSeam(ScanSeam* seam) const {
    if (seam == nullptr) return;
    seam->closed = state_ != State::kPrefix && closed_;
    seam->in_entry = state_ == State::kInEntry;
    seam->entry_offset = entry_offset_;
    seam->headword.assign(headword_.data(), headword_.size());
  }

 private:
  template <bool kWide>
  friend struct LineWalk;
  template <bool kWide>
  friend struct HeadwordWalk;
  template <bool kWide>
  friend struct HeadwordNeedleWalk;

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

  // The wide walks' headword jumps: to the term's needle or units when no
  // dictionary forms are matched, else to the bytes the term and the forms
  // share (HeadNeedleWalks() says there are some).
  bool HeadNeedleWalks() const {
    return key_.forms.empty() ? !needle_.empty() || key_.have_units : !head_needle_.empty();
  }
  const char* FindHeadNeedle(std::int64_t from) const {
    if (key_.forms.empty()) return FindNeedle(from);
    return FindBytes(data_ + from, static_cast<std::size_t>(size_ - from), head_needle_.data(),
                     head_needle_.size());
  }

  // Whether the headword line text [begin, end) of the window may match in
  // a wide walk: the term's prefilter holds for its reading too; the forms
  // need the shared bytes.
  bool HeadMayMatch(std::int64_t begin, std::int64_t end) {
    std::int64_t hit = kNoOffset;
    if (key_.forms.empty()) return MayMatch(begin, end, hit);
    if (head_needle_.empty()) return true;
    return FindBytes(data_ + begin, static_cast<std::size_t>(end - begin), head_needle_.data(),
                     head_needle_.size()) != nullptr;
  }

  // Whether the raw headword (`headword`) or link target matches with
  // readings and dictionary forms: the term in its head, a form equal to
  // its head, then the same for its reading. `found` receives how.
  bool MatchesWide(std::string_view raw, bool headword, FoundBy& found) {
    const bool forms = headword && !key_.forms.empty();
    const bool term = !(key_.has_high_byte && IsAscii(raw)) && PassesByteFilter(raw);
    if (!term && !forms) return false;
    std::string_view folded = raw;
    if (key_.fzy) folded = std::string_view(folded_, FoldSpan(folded_, raw));
    std::string_view head = folded;
    std::string_view reading;
    bool has_reading = false;
    if (FindTextIn(raw, " (") != std::string_view::npos) {
      // The raw " (" folds to " (", so the folded text holds one; the first
      // may be a pair the folding made before it.
      const std::size_t cut = FindTextIn(folded, " (");
      if (cut != std::string_view::npos) {
        head = folded.substr(0, cut);
        reading = folded.substr(cut + 2);
        if (!reading.empty() && reading.back() == ')') reading.remove_suffix(1);
        has_reading = key_.readings;
      }
    }
    const MatchPlace place = headword ? MatchPlace::kHead : MatchPlace::kLink;
    if (term && FindTextIn(head, search_key_) != std::string_view::npos) {
      found = {-1, place};
      return true;
    }
    if (forms && EqualsForm(head, found)) {
      found.place = MatchPlace::kHead;
      return true;
    }
    if (!has_reading) return false;
    const MatchPlace reading_place = headword ? MatchPlace::kReading : MatchPlace::kLink;
    if (term && FindTextIn(reading, search_key_) != std::string_view::npos) {
      found = {-1, reading_place};
      return true;
    }
    if (forms && EqualsForm(reading, found)) {
      found.place = MatchPlace::kReading;
      return true;
    }
    return false;
  }

  // Whether `text` is one of the dictionary forms; `found.form` receives its
  // index.
  bool EqualsForm(std::string_view text, FoundBy& found) const {
    if (text.empty()) return false;
    for (const FormKey& f : key_.forms) {
      if (text == f.text) {
        found.form = f.index;
        return true;
      }
    }
    return false;
  }

  // A body or link line (`place`) of the open entry matches.
  void EntryMatches(MatchPlace place) {
    if (state_ == State::kPrefix) {
      out_.CarriedResult(place);
    } else {
      out_.Result(headword_, entry_offset_, FoundBy{-1, place});
    }
    state_ = State::kOutside;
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

  const ScanKey& key_;
  ScanOutput& out_;
  const char* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t base_ = 0;
  std::uint32_t recorded_size_;
  std::string_view search_key_;
  std::string_view needle_;
  std::string_view head_needle_;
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

}  // namespace zek::detail

#endif  // ZEK_CORE_SEARCH_ENTRY_WALK_H_
