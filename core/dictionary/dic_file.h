// DicFile: one dictionary file held wholly in memory with a read position,
// handed out line by line with its line breaks normalised.
//
// A DicFile belongs to the thread that opened it. The file on disk is read once
// in DicOpen and never kept open, so later changes to it are not seen.
#ifndef ZEK_CORE_DICTIONARY_DIC_FILE_H_
#define ZEK_CORE_DICTIONARY_DIC_FILE_H_

#include <cstdint>
#include <memory>

namespace zek {

class FileSystem;
class ReadableFile;

struct DicFile {
  char* data = nullptr;       // size + 1 bytes; data[size] is always zero
  std::int32_t size = 0;      // bytes in the file when it was opened
  std::int32_t position = 0;  // next byte to deliver; 0 <= position <= size
};

// Loads the file at `path`; nothing on any failure.
[[nodiscard]] DicFile* DicOpen(const char* path, FileSystem& fs);

// Releases the file and its data: 1, or 0 when there was nothing to release.
int DicClose(DicFile* file);

// Copies the next line into buffer (at most capacity - 1 bytes and a
// terminator). Every line break (LF, CR LF, lone CR) arrives as one LF. Returns
// buffer, or nullptr when no byte could be delivered.
// REQUIRES: capacity >= 1.
char* DicReadLine(char* buffer, std::int32_t capacity, DicFile* file);

// Moves the position (origin 0: start, 1: current, 2: end), clamped into
// 0..size. An unknown origin leaves the position. Always returns 1.
int DicSeek(DicFile* file, std::int32_t offset, int origin);

inline std::int32_t DicTell(const DicFile* file) { return file->position; }

// The lines of an open ReadableFile from `position` on, exactly as
// DicReadLine delivers them from a DicFile of the same bytes at that
// position, read through a window of some 64 KiB: a reader of one entry
// reads that entry, not the file. A position past the end is the end.
// Belongs to the thread that made it.
class DicLineStream {
 public:
  DicLineStream(ReadableFile& file, std::int64_t position);

  // DicReadLine's delivery. REQUIRES: capacity >= 1.
  char* ReadLine(char* buffer, std::int32_t capacity);

  [[nodiscard]] std::int64_t position() const { return position_; }

 private:
  static constexpr std::int64_t kWindowBytes = 64 << 10;

  ReadableFile& file_;
  std::int64_t position_;
  std::unique_ptr<char[]> window_;
  std::int64_t window_begin_ = 0;  // file offset of window_[0]
  std::int64_t window_size_ = 0;
  std::int64_t window_capacity_ = 0;
};

struct DicFileCloser {
  void operator()(DicFile* file) const { DicClose(file); }
};
using DicFilePtr = std::unique_ptr<DicFile, DicFileCloser>;

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_DIC_FILE_H_
