// The line reader with line cleaning and classification.
//
// The input is a dictionary file. Every delivery DicReadLine makes is checked
// against a literal model of the delivery rule (for several capacities,
// through an exact-size buffer), against NextDelivery (offsets and text), and
// its cleaned line against a literal classification. DeliveryContaining must
// map every byte back to the delivery that holds it, and a DicSeek to a
// delivery's start (as the viewer re-reads an entry) must deliver it again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"
#include "core/dictionary/line_cursor.h"
#include "core/text/sjis.h"
#include "fuzz/fuzz_support.h"

namespace {

using zek::fuzz::FileOf;

struct ModelRead {
  bool delivered = false;
  std::string bytes;  // as copied into the buffer
  std::int64_t next = 0;
};

// DicReadLine as the rule reads: copy until capacity - 1 bytes, the end of
// the data, or a line break copied (CR as LF, swallowing one LF after it).
ModelRead ModelDelivery(std::string_view data, std::int64_t pos, std::int32_t capacity) {
  ModelRead r;
  std::int64_t p = pos;
  std::int64_t extra = 0;
  while (static_cast<std::int64_t>(r.bytes.size()) < capacity - 1 &&
         p < static_cast<std::int64_t>(data.size())) {
    char c = data[static_cast<std::size_t>(p++)];
    if (c == '\n') {
      r.bytes += '\n';
      break;
    }
    if (c == '\r') {
      r.bytes += '\n';
      if (p < static_cast<std::int64_t>(data.size()) && data[static_cast<std::size_t>(p)] == '\n') {
        extra = 1;
      }
      break;
    }
    r.bytes += c;
  }
  r.delivered = !r.bytes.empty();
  r.next = r.delivered ? pos + static_cast<std::int64_t>(r.bytes.size()) + extra : pos;
  return r;
}

// Cleaning as the format reads: up to the first zero byte, then one
// trailing LF dropped.
std::string ModelClean(const std::string& delivery) {
  std::string s = delivery.substr(0, delivery.find('\0'));
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

zek::LineKind ModelKind(const std::string& line) {
  if (line.empty()) return zek::LineKind::kOther;
  if (line[0] == '#') return zek::LineKind::kHeadword;
  if (line[0] != ' ') return zek::LineKind::kOther;
  if (line.size() >= 10 && static_cast<unsigned char>(line[8]) == 0x81) {
    unsigned char b = static_cast<unsigned char>(line[9]);
    if (b == 0x9A || b == 0x9F || b == 0xA8) return zek::LineKind::kLink;
  }
  return zek::LineKind::kBody;
}

void CheckCapacity(std::string_view bytes, std::int32_t capacity) {
  zek::DicFilePtr file = FileOf(bytes);
  // An exact-size buffer: a write past capacity is an AddressSanitizer report.
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(capacity)]);
  for (int guard = 0; guard <= static_cast<int>(bytes.size()) + 1; ++guard) {
    std::int64_t pos = zek::DicTell(file.get());
    ModelRead want = ModelDelivery(bytes, pos, capacity);
    char* got = zek::DicReadLine(buffer.get(), capacity, file.get());
    ZEK_FUZZ_CHECK((got != nullptr) == want.delivered);
    ZEK_FUZZ_CHECK(zek::DicTell(file.get()) == want.next);
    // What was copied is the advance minus a swallowed LF; the terminator
    // follows it, and zero bytes inside count as bytes.
    ZEK_FUZZ_CHECK(std::memcmp(buffer.get(), want.bytes.data(), want.bytes.size()) == 0);
    ZEK_FUZZ_CHECK(buffer[want.bytes.size()] == '\0');
    if (!want.delivered) {
      ZEK_FUZZ_CHECK(pos == static_cast<std::int64_t>(bytes.size()) || capacity == 1);
      return;
    }
  }
  ZEK_FUZZ_CHECK(false);  // the reader must make progress on every call
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Capacities: the callers' 1024, the smallest ones, and one from the input.
  const std::int32_t odd_capacity = size > 0 ? 1 + data[0] % 40 : 7;
  for (std::int32_t capacity : {1024, 1, 2, odd_capacity}) CheckCapacity(bytes, capacity);

  zek::DicFilePtr file = FileOf(bytes);
  const std::int64_t n = file->size;
  char buffer[zek::kLineCapacity];
  std::vector<zek::Delivery> deliveries;
  for (;;) {
    std::int32_t tell = zek::DicTell(file.get());
    if (zek::DicReadLine(buffer, zek::kLineCapacity, file.get()) == nullptr) {
      ZEK_FUZZ_CHECK(tell == n);
      break;
    }
    ZEK_FUZZ_CHECK(tell < n);
    zek::Delivery d = zek::NextDelivery(file->data, n, tell);
    ZEK_FUZZ_CHECK(d.start == tell);
    ZEK_FUZZ_CHECK(d.next == zek::DicTell(file.get()));
    ZEK_FUZZ_CHECK(d.start <= d.text_end && d.text_end <= d.next);
    ZEK_FUZZ_CHECK(d.next - d.start <= zek::kDeliveryBytes + 1);

    std::string delivered = ModelDelivery(bytes, tell, zek::kLineCapacity).bytes;
    std::string clean = ModelClean(delivered);
    std::string_view cleaned = zek::CleanLine(buffer);
    ZEK_FUZZ_CHECK(cleaned == clean);
    ZEK_FUZZ_CHECK(std::string_view(file->data + d.start,
                                    static_cast<std::size_t>(d.text_end - d.start)) == clean);

    zek::LineKind kind = zek::ClassifyLine(cleaned);
    ZEK_FUZZ_CHECK(kind == ModelKind(clean));
    switch (kind) {
      case zek::LineKind::kHeadword:
        ZEK_FUZZ_CHECK(zek::HeadwordOf(cleaned) == std::string_view(clean).substr(1));
        break;
      case zek::LineKind::kLink:
        ZEK_FUZZ_CHECK(zek::LinkTargetOf(cleaned) == std::string_view(clean).substr(10));
        [[fallthrough]];
      case zek::LineKind::kBody:
        ZEK_FUZZ_CHECK(zek::BodyTextOf(cleaned) ==
                       (clean.size() > 8 ? std::string_view(clean).substr(8) : std::string_view()));
        break;
      case zek::LineKind::kOther:
        break;
    }
    if (clean.size() >= 10) {
      unsigned char b1 = static_cast<unsigned char>(clean[8]);
      unsigned char b2 = static_cast<unsigned char>(clean[9]);
      bool star_or_diamond = b1 == 0x81 && (b2 == 0x9A || b2 == 0x9F);
      ZEK_FUZZ_CHECK(zek::IsViewerLinkMarker(b1, b2) == star_or_diamond);
      ZEK_FUZZ_CHECK(zek::IsSearchLinkMarker(b1, b2) ==
                     (star_or_diamond || (b1 == 0x81 && b2 == 0xA8)));
    }
    deliveries.push_back(d);
  }

  // Every byte maps back to its delivery, from anchors at several distances.
  for (std::size_t k = 0; k < deliveries.size(); ++k) {
    const zek::Delivery& d = deliveries[k];
    const std::int64_t anchors[] = {deliveries[k].start, deliveries[k > 2 ? k - 3 : 0].start,
                                    (k % 16 == 0) ? 0 : deliveries[k > 0 ? k - 1 : 0].start};
    for (std::int64_t at = d.start; at < d.next && at < n; ++at) {
      for (std::int64_t anchor : anchors) {
        ZEK_FUZZ_CHECK(zek::DeliveryContaining(file->data, anchor, at) == d.start);
      }
    }
  }

  // Re-reading from a delivery's start gives the same delivery; seeks clamp.
  for (std::size_t k = 0; k < deliveries.size(); k += 1 + deliveries.size() / 8) {
    ZEK_FUZZ_CHECK(zek::DicSeek(file.get(), static_cast<std::int32_t>(deliveries[k].start), 0) ==
                   1);
    ZEK_FUZZ_CHECK(zek::DicReadLine(buffer, zek::kLineCapacity, file.get()) != nullptr);
    ZEK_FUZZ_CHECK(zek::DicTell(file.get()) == deliveries[k].next);
  }
  const std::int32_t offsets[] = {INT32_MIN,
                                  -1,
                                  0,
                                  1,
                                  static_cast<std::int32_t>(n / 2),
                                  static_cast<std::int32_t>(n),
                                  static_cast<std::int32_t>(n + 1),
                                  INT32_MAX};
  for (int origin = 0; origin < 4; ++origin) {
    for (std::int32_t offset : offsets) {
      std::int64_t before = zek::DicTell(file.get());
      ZEK_FUZZ_CHECK(zek::DicSeek(file.get(), offset, origin) == 1);
      std::int64_t base = origin == 0 ? 0 : origin == 1 ? before : n;
      std::int64_t want = origin > 2 ? before : base + offset;
      if (want > n) want = n;
      if (want < 0) want = 0;
      ZEK_FUZZ_CHECK(zek::DicTell(file.get()) == want);
    }
  }
  return 0;
}
