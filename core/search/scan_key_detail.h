// The prefilter part of a ScanKey: what the key tells in advance about the
// texts that may match, for the scan's walks (entry_walk.h) and the tests
// that check the key analysis. The product's callers see only scan_key.h.
//
// Filled by MakeScanKey once per run and only read after that, so scans on
// several threads may share it.
#ifndef ZEK_CORE_SEARCH_SCAN_KEY_DETAIL_H_
#define ZEK_CORE_SEARCH_SCAN_KEY_DETAIL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/deinflect.h"
#include "core/settings/settings.h"
#include "core/text/bytes.h"

namespace zek {

struct ScanKey;

namespace detail {

// How a scan walks a file. kLineByLine is the plain walk, kept for the tests,
// fuzzers and benchmark that compare the fast walks with it: no prefilter, no
// headword jumps.
enum class ScanMethod { kAuto, kLineByLine };

struct ScanKeyPrefilter {
  // The fast paths test at most this many filter bytes with vector compares.
  static constexpr int kMaxVectorFilter = 8;

  ScanMethod method = ScanMethod::kAuto;
  // The bytes every matching text holds as they stand (a part of the key);
  // none with kLineByLine, or when the folding leaves nothing certain.
  std::size_t needle_begin = 0;
  std::size_t needle_size = 0;
  // Fuzzy and without a needle: the raw units (a byte; a lead byte and the
  // byte after it) of which every matching raw text holds at least one, as
  // needles that the scan jumps between (kAuto only).
  bool have_units = false;
  NeedleSet units;
  // Fuzzy, without a needle and without units (the units of every character
  // too many, or, for a headwords-only scan, too common to jump between):
  // bytes of which every matching raw text holds at least one (kAuto only).
  bool have_byte_filter = false;
  std::array<bool, 256> byte_filter{};
  // The filter's bytes in order; filter_count may exceed kMaxVectorFilter,
  // and then only the table is used.
  int filter_count = 0;
  std::array<unsigned char, kMaxVectorFilter> filter_bytes{};
  // With dictionary forms: bytes that every headword matching the term or
  // equal to one of the forms holds as they stand (a part of the needle
  // and of each form's required bytes); empty when they share none, and
  // with kLineByLine.
  std::string head_needle;
};

// MakeScanKey (scan_key.h) with the walk chosen: kLineByLine leaves every
// prefilter out.
ScanKey MakeScanKey(std::string_view term, const Settings& settings, ScanMethod method,
                    bool links_only = false, const std::vector<DictionaryForm>& forms = {});

// The needle's bytes within the key; empty when there is none.
std::string_view NeedleOf(const ScanKey& key);

// Whether `text` holds no byte of 0x80 or more.
inline bool IsAscii(std::string_view text) {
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

}  // namespace detail
}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SCAN_KEY_DETAIL_H_
