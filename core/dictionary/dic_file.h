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

struct DicFileCloser {
  void operator()(DicFile* file) const { DicClose(file); }
};
using DicFilePtr = std::unique_ptr<DicFile, DicFileCloser>;

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_DIC_FILE_H_
