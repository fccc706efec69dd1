// Helpers shared by the fuzz targets: a failed check aborts with its place, so
// libFuzzer (and the corpus replay under CTest) report it as a finding; and a
// DicFile over a copy of the input, laid out as DicOpen lays it out.
#ifndef ZEK_FUZZ_FUZZ_SUPPORT_H_
#define ZEK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/dictionary/dic_file.h"

#define ZEK_FUZZ_CHECK(cond)                                                        \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

namespace zek::fuzz {

// The input as a DicFile: size + 1 bytes, the last one zero. The block has no
// slack, so a read past data[size] is an AddressSanitizer report.
inline DicFilePtr FileOf(std::string_view bytes) {
  DicFilePtr file(new DicFile);
  file->data = new char[bytes.size() + 1];
  if (!bytes.empty()) std::memcpy(file->data, bytes.data(), bytes.size());
  file->data[bytes.size()] = '\0';
  file->size = static_cast<std::int32_t>(bytes.size());
  file->position = 0;
  return file;
}

// Consumes input from the front: small fields first, the rest as a body.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  std::uint8_t Byte() {
    if (pos_ >= size_) return 0;
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::string_view Bytes(std::size_t n) {
    if (n > size_ - pos_) n = size_ - pos_;
    std::string_view s(data_ + pos_, n);
    pos_ += n;
    return s;
  }
  std::string_view Rest() { return Bytes(size_ - pos_); }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace zek::fuzz

#endif  // ZEK_FUZZ_FUZZ_SUPPORT_H_
