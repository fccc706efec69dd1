/*
 * Serves piecewise reads from memory: OpenWholeFile loads the file once through the given
 * FileSystem, and each later ReadAt copies from that block.
 */
#include "core/dictionary/file_system.h"

#include <cstring>

namespace zek {
namespace {

// OpenWholeFile's file: the bytes ReadWholeFile gave, held whole.
class WholeFile final : public ReadableFile {
 public:
  WholeFile(std::unique_ptr<char[]> data, std::int32_t size)
      : ReadableFile(size), data_(std::move(data)) {}

  void ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    // A zero-length read may come with a null buffer, which memcpy must not get even for no bytes.
    if (n > 0) std::memcpy(buffer, data_.get() + offset, n);
  }

 private:
  std::unique_ptr<char[]> data_;
};

}  // namespace

std::unique_ptr<ReadableFile> OpenWholeFile(FileSystem& fs, const char* path) {
  std::unique_ptr<char[]> data;
  std::int32_t size = 0;
  if (path == nullptr || path[0] == '\0') return nullptr;
  // An empty file still opens: its block holds one zero byte, so only a missing block counts as
  // failure, not size 0.
  if (!fs.ReadWholeFile(path, &data, &size) || !data || size < 0) return nullptr;
  return std::make_unique<WholeFile>(std::move(data), size);
}

}  // namespace zek
