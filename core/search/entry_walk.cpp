#include "core/search/entry_walk.h"

#include <cstring>

#include "core/dictionary/dic_format.h"
#include "core/dictionary/line_cursor.h"

namespace zek::detail {

// Each walk goes over one window on the state of the scan it is a part of,
// which it takes as an argument: a member holding it would be read again
// after every call the walk makes (some 1.5% more instructions over a
// body-text scan).

// The plain walk: every delivery in turn, the rules in their order. kWide:
// readings and dictionary forms are matched too (scan.h); the walks without
// them are left as they were, so a search that uses neither pays nothing.
template <bool kWide>
struct LineWalk {
  static bool Run(EntryScan& s) {
    std::int64_t pos = 0;
    std::int64_t hit = kNoOffset;
    while (pos < s.size_) {
      Delivery d = NextDelivery(s.data_, s.size_, pos);
      std::string_view line = s.TextOf(d);
      switch (ClassifyLine(line)) {
        case LineKind::kHeadword:
          s.Progress(s.base_ + d.start);
          s.headword_ = HeadwordOf(line);
          s.state_ = EntryScan::State::kInEntry;
          s.closed_ = true;
          s.entry_offset_ = s.base_ + d.start;
          if constexpr (kWide) {
            FoundBy found;
            if (s.key_.headwords && s.HeadMayMatch(d.start + 1, d.text_end) &&
                s.MatchesWide(s.headword_, true, found)) {
              s.out_.Result(s.headword_, s.entry_offset_, found);
              s.state_ = EntryScan::State::kOutside;
            }
          } else if (s.key_.headwords && s.MayMatch(d.start + 1, d.text_end, hit) &&
                     s.Matches(s.headword_, true, s.HitIn(hit, d.start + 1))) {
            s.out_.Result(s.headword_, s.entry_offset_, FoundBy{});
            s.state_ = EntryScan::State::kOutside;
          }
          break;
        case LineKind::kOther:
          s.state_ = EntryScan::State::kOutside;
          s.closed_ = true;
          break;
        case LineKind::kLink:
          if (s.state_ != EntryScan::State::kOutside && s.key_.lnk) {
            if constexpr (kWide) {
              FoundBy found;
              if (s.MayMatch(d.start + kLinkTargetStart, d.text_end, hit) &&
                  s.MatchesWide(LinkTargetOf(line), false, found)) {
                s.EntryMatches(MatchPlace::kLink);
              }
            } else if (s.MayMatch(d.start + kLinkTargetStart, d.text_end, hit) &&
                       s.Matches(LinkTargetOf(line), true,
                                 s.HitIn(hit, d.start + kLinkTargetStart))) {
              s.EntryMatches(MatchPlace::kLink);
            }
            break;
          }
          [[fallthrough]];
        case LineKind::kBody:
          if (s.state_ != EntryScan::State::kOutside && s.key_.txt &&
              s.MayMatch(d.start + static_cast<std::int64_t>(kBodyTextStart), d.text_end, hit) &&
              s.Matches(BodyTextOf(line), false)) {
            s.EntryMatches(MatchPlace::kBody);
          }
          break;
      }
      pos = d.next;
      if (s.Stopped()) return false;
    }
    return true;
  }
};

// Headwords only: every headword delivery in turn, nothing else read.
template <bool kWide>
struct HeadwordWalk {
  static bool Run(EntryScan& s) {
    std::int64_t anchor = 0;
    for (std::int64_t at = s.NextHeadword(0, anchor); at != kNoOffset;) {
      Delivery d = NextDelivery(s.data_, s.size_, at);
      s.Progress(s.base_ + at);
      std::string_view headword = HeadwordOf(s.TextOf(d));
      if constexpr (kWide) {
        FoundBy found;
        if (s.MatchesWide(headword, true, found)) s.out_.Result(headword, s.base_ + at, found);
      } else if (s.Matches(headword, true)) {
        s.out_.Result(headword, s.base_ + at, FoundBy{});
      }
      if (s.Stopped()) return false;
      at = s.NextHeadword(d.next, anchor);
    }
    return true;
  }
};

// Headwords only, with required bytes: only headwords that hold them can
// match. Jump from one occurrence to the next and interleave the progress
// steps, which fall on other headword lines, in file order.
template <bool kWide>
struct HeadwordNeedleWalk {
  static bool Run(EntryScan& s) {
    std::int64_t progress_anchor = 0;
    const std::int64_t first_threshold = s.NextProgressThreshold();
    std::int64_t next_progress =
        first_threshold == kNoOffset
            ? kNoOffset
            : s.NextHeadword(first_threshold > s.base_ ? first_threshold - s.base_ : 0,
                             progress_anchor);
    // Shows the progress steps of the headword lines up to `limit`. A stop
    // requested during them ends the scan after that line; at `limit` itself
    // that is the line in hand, which is finished (and tested) first.
    auto progress_up_to = [&](std::int64_t limit) {
      while (next_progress != kNoOffset && (limit == kNoOffset || next_progress <= limit)) {
        s.Progress(s.base_ + next_progress);
        if (next_progress != limit && s.Stopped()) return false;
        std::int64_t threshold = s.NextProgressThreshold();
        if (threshold == kNoOffset) {
          next_progress = kNoOffset;
          break;
        }
        threshold -= s.base_;
        next_progress = s.NextHeadword(threshold > next_progress ? threshold : next_progress + 1,
                                       progress_anchor);
      }
      return true;
    };

    std::int64_t hit_anchor = 0;
    std::int64_t from = 0;
    while (from < s.size_) {
      const char* hit = kWide ? s.FindHeadNeedle(from) : s.FindNeedle(from);
      if (hit == nullptr) break;
      std::int64_t start = DeliveryContaining(s.data_, hit_anchor, hit - s.data_);
      hit_anchor = start;
      Delivery d = NextDelivery(s.data_, s.size_, start);
      // A unit that begins past the text's end (a pair across its break) is
      // no unit of the text; the first in it would have been found first.
      if (s.data_[start] == '#' && hit - s.data_ < d.text_end) {
        std::string_view headword = HeadwordOf(s.TextOf(d));
        FoundBy found;
        const bool matches = kWide ? s.MatchesWide(headword, true, found)
                                   : s.Matches(headword, true, s.HitIn(hit - s.data_, start + 1));
        if (matches) {
          if (!progress_up_to(start)) return false;
          s.out_.Result(headword, s.base_ + start, found);
        }
      }
      if (s.Stopped()) return false;
      from = d.next;
    }
    return progress_up_to(kNoOffset);
  }
};

bool EntryScan::ScanWindow(const char* data, std::int64_t size, std::int64_t base) {
  data_ = data;
  size_ = size;
  base_ = base;
  next_hit_ = kUnknown;
  bool finished;
  if (key_.wide()) {
    if (!key_.txt && !key_.lnk && key_.method == ScanMethod::kAuto) {
      finished = HeadNeedleWalks() ? HeadwordNeedleWalk<true>::Run(*this)
                                   : HeadwordWalk<true>::Run(*this);
    } else {
      finished = LineWalk<true>::Run(*this);
    }
  } else if (!key_.txt && !key_.lnk && key_.method == ScanMethod::kAuto) {
    finished = !needle_.empty() || key_.have_units ? HeadwordNeedleWalk<false>::Run(*this)
                                                   : HeadwordWalk<false>::Run(*this);
  } else {
    finished = LineWalk<false>::Run(*this);
  }
  KeepHeadword();
  return finished;
}

}  // namespace zek::detail
