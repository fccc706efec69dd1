#include "core/dictionary/dic_file.h"

#include <new>

#include "core/dictionary/file_system.h"

namespace zek {

DicFile* DicOpen(const char* path, FileSystem& fs) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::unique_ptr<DicFile> file(new (std::nothrow) DicFile);
  if (!file) return nullptr;
  std::unique_ptr<char[]> data;
  std::int32_t size = 0;
  if (!fs.ReadWholeFile(path, &data, &size) || !data || size < 0) return nullptr;
  file->data = data.release();
  file->size = size;
  file->position = 0;
  return file.release();
}

int DicClose(DicFile* file) {
  if (file == nullptr) return 0;
  bool had_data = file->data != nullptr;
  delete[] file->data;
  delete file;
  return had_data ? 1 : 0;
}

char* DicReadLine(char* buffer, std::int32_t capacity, DicFile* file) {
  const char* data = file->data;
  std::int32_t pos = file->position;
  std::int32_t copied = 0;
  std::int32_t extra = 0;
  while (copied < capacity - 1 && pos + copied < file->size) {
    char c = data[pos + copied];
    if (c == '\n') {
      buffer[copied++] = '\n';
      break;
    }
    if (c == '\r') {
      buffer[copied++] = '\n';
      // data[size] is zero, so the look-ahead never leaves the block.
      if (data[pos + copied] == '\n') extra = 1;
      break;
    }
    buffer[copied++] = c;
  }
  buffer[copied] = '\0';
  if (copied == 0) return nullptr;
  file->position = pos + copied + extra;
  return buffer;
}

int DicSeek(DicFile* file, std::int32_t offset, int origin) {
  std::int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<std::int64_t>(file->position) + offset;
      break;
    case 2:
      target = static_cast<std::int64_t>(file->size) + offset;
      break;
    default:
      return 1;
  }
  if (target > file->size) target = file->size;
  if (target < 0) target = 0;
  file->position = static_cast<std::int32_t>(target);
  return 1;
}

}  // namespace zek
