// The viewer's entry assembly and link-target extraction, against a literal
// walk of the viewer's reading rules.
//
// Input: four bytes of offset, a flags byte, then the file. The entry read
// from that offset must be the literal walk's: lines up to an empty line or
// a second headword line, each followed by CR LF, the last one that fits the
// 65,535-byte buffer with its terminator; "★" and "◆" lines (bytes 8-9, the
// headword line too) give at most 32 links, each command text the target up
// to its first " (" at a character boundary, then at most 79 bytes ending on
// a character boundary. Opening through a DicTable row must
// give the same entry, and a row or offset outside the table or the file the
// empty entry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "frontend/entry_text.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/fake_file_system.h"

namespace {

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Up to the first " (" that begins at a character, then at most 79 bytes,
// stepping whole characters: a lead byte takes the byte after it when there
// is one.
std::string CommandText(std::string target) {
  for (std::size_t i = 0; i < target.size();) {
    if (target.compare(i, 2, " (") == 0) {
      target.resize(i);
      break;
    }
    i += (Lead(static_cast<unsigned char>(target[i])) && i + 1 < target.size()) ? 2 : 1;
  }
  std::size_t i = 0;
  for (;;) {
    if (i >= target.size()) break;
    std::size_t step =
        (Lead(static_cast<unsigned char>(target[i])) && i + 1 < target.size()) ? 2 : 1;
    if (i + step > 79) break;
    i += step;
  }
  return target.substr(0, i);
}

zek::ViewerEntry ModelEntry(std::string_view bytes, std::int64_t offset) {
  zek::ViewerEntry entry;
  std::size_t pos = static_cast<std::size_t>(offset);
  int headwords = 0;
  while (pos < bytes.size()) {
    // One delivery of at most 1023 bytes; CR, LF and CR LF end it.
    std::string delivery;
    while (delivery.size() < 1023 && pos < bytes.size()) {
      char c = bytes[pos++];
      if (c == '\n' || c == '\r') {
        if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
        delivery += '\n';
        break;
      }
      delivery += c;
    }
    std::string line = delivery.substr(0, delivery.find('\0'));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty()) break;
    if (line[0] == '#' && ++headwords > 1) break;
    if (entry.text.size() + line.size() + 2 + 1 > 65535) break;
    if (line.size() >= 10 && static_cast<unsigned char>(line[8]) == 0x81 &&
        (static_cast<unsigned char>(line[9]) == 0x9A ||
         static_cast<unsigned char>(line[9]) == 0x9F) &&
        entry.links.size() < 32) {
      std::string target = line.substr(10);
      entry.links.push_back({target, CommandText(target)});
    }
    ++entry.row_count;
    entry.text += line + "\r\n";
  }
  return entry;
}

void CheckSame(const zek::ViewerEntry& got, const zek::ViewerEntry& want) {
  ZEK_FUZZ_CHECK(got.text == want.text);
  ZEK_FUZZ_CHECK(got.row_count == want.row_count);
  ZEK_FUZZ_CHECK(got.links.size() == want.links.size());
  for (std::size_t i = 0; i < got.links.size(); ++i) {
    ZEK_FUZZ_CHECK(got.links[i].label == want.links[i].label);
    ZEK_FUZZ_CHECK(got.links[i].target == want.links[i].target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return 0;
  zek::fuzz::InputReader in(data, size);
  std::uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(in.Byte()) << (8 * i);
  const std::uint8_t flags = in.Byte();
  std::string_view bytes = in.Rest();
  // Mostly an offset inside the file (where entries are); now and then any
  // 32-bit offset, as a stale locator of a file that has shrunk would hold.
  const std::uint32_t offset =
      (flags & 1) ? raw : static_cast<std::uint32_t>(raw % (bytes.size() + 1));
  const std::int64_t clamped =
      offset > bytes.size() ? static_cast<std::int64_t>(bytes.size()) : offset;
  const zek::ViewerEntry want = ModelEntry(bytes, clamped);

  zek::DicFilePtr file = zek::fuzz::FileOf(bytes);
  if (offset <= 0x7FFFFFFFu) {
    (void)zek::DicSeek(file.get(), static_cast<std::int32_t>(offset), 0);
    zek::ViewerEntry got = zek::ReadViewerEntry(*file);
    CheckSame(got, want);
    ZEK_FUZZ_CHECK(got.text.size() < zek::kViewerTextCapacity);
    ZEK_FUZZ_CHECK(got.links.size() <= zek::kMaxViewerLinks);
    for (const zek::ViewerLink& link : got.links) {
      ZEK_FUZZ_CHECK(link.target.size() < zek::kLinkTargetCapacity);
      ZEK_FUZZ_CHECK(link.label.compare(0, link.target.size(), link.target) == 0);
      ZEK_FUZZ_CHECK(zek::LinkCommandText(link.label) == link.target);
    }
  }

  // Through the table, as the result list opens a row: row 300 of 301, so a
  // row past 255 must name its own file.
  zek::testing::FakeFileSystem fs;
  fs.AddFile("/d/x.DIC", std::string(bytes));
  zek::DicTable table;
  table.rows.resize(301);
  std::memcpy(table.rows[300].path, "/d/x.DIC", 9);
  CheckSame(zek::OpenViewerEntry(table, zek::MakeEntryLocator(300, offset), fs), want);
  const zek::ViewerEntry empty;
  CheckSame(zek::OpenViewerEntry(table, zek::MakeEntryLocator(301, offset), fs), empty);
  CheckSame(zek::OpenViewerEntry(table, zek::MakeEntryLocator(299, offset), fs), empty);
  return 0;
}
