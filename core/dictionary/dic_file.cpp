/*
 * Reads dictionary bytes as lines, either from a whole file in memory or through a moving window.
 * DicReadLine holds the only line-break logic: DicLineStream wraps its window in a temporary
 * DicFile and calls it, so both ways split lines alike. Both depend on a zero byte after the last
 * data byte.
 */
#include "core/dictionary/dic_file.h"

#include <algorithm>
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
  // From here the raw pointer owns the block, and DicClose must free it.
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
  // One byte is kept for the terminator. A longer line arrives in pieces: with capacity 4,
  // "abcdef" gives "abc", then "def".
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
  // The LF of a CR LF is skipped but not copied: for "ab\r\ncd" at 0, copied is 3 and extra 1, so
  // the next line starts at 4.
  file->position = pos + copied + extra;
  return buffer;
}

DicLineStream::DicLineStream(ReadableFile& file, std::int64_t position)
    : file_(file), position_(position < 0 ? 0 : std::min(position, file.size())) {}

char* DicLineStream::ReadLine(char* buffer, std::int32_t capacity) {
  const std::int64_t size = file_.size();
  // A delivery looks at most `capacity` bytes ahead (the last one after a
  // carriage return): the window holds them, or reaches the file's end.
  const std::int64_t need = std::min<std::int64_t>(position_ + capacity, size);
  // Reloads before a delivery could run off the window: at position 65000 with capacity 1024, a
  // window over 0..65536 is too short for a longer file, so a new one starts at 65000.
  if (window_ == nullptr || position_ < window_begin_ || need > window_begin_ + window_size_) {
    const std::int64_t want = std::max<std::int64_t>(kWindowBytes, capacity);
    if (window_capacity_ < want + 1) {
      window_.reset(new (std::nothrow) char[static_cast<std::size_t>(want + 1)]);
      window_capacity_ = window_ ? want + 1 : 0;
      // The position is unchanged and the capacity is 0, so a later call tries the allocation
      // again.
      if (!window_) {
        buffer[0] = '\0';
        return nullptr;
      }
    }
    window_begin_ = position_;
    window_size_ = std::min(want, size - position_);
    file_.ReadAt(window_begin_, window_.get(), static_cast<std::size_t>(window_size_));
    window_[static_cast<std::size_t>(window_size_)] = '\0';
  }
  // The window as a DicFile: where it ends before the file does, the
  // delivery stops at `capacity` first, so its end is never looked at.
  DicFile view;
  view.data = window_.get();
  view.size = static_cast<std::int32_t>(window_size_);
  view.position = static_cast<std::int32_t>(position_ - window_begin_);
  char* line = DicReadLine(buffer, capacity, &view);
  position_ = window_begin_ + view.position;
  return line;
}

int DicSeek(DicFile* file, std::int32_t offset, int origin) {
  // Wider than the operands, so that 2000000000 + 2000000000 is clamped to the size and does not
  // overflow.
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
