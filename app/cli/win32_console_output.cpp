/*
 * Collects UTF-8 in pending_ and hands it to the console as UTF-16. overflow and xsputn append,
 * calling sync once kFlushAt is reached; sync decodes, converts and writes, and keeps an
 * unfinished last character for the next call. The first failed write sets failed_, after which
 * the stream calls report failure.
 */
#include "app/cli/win32_console_output.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/text/utf8.h"

namespace zek::cli {
namespace {

void AppendUtf16(std::vector<wchar_t>& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
  } else {
    // U+1F600 leaves 0xF600 after the subtraction: the top bits 0x3D give 0xD83D, the low ten
    // 0x200 give 0xDE00.
    out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

// Whether the bytes from `at` on could still become one character.
bool IsIncompleteTail(std::string_view text, std::size_t at) {
  std::size_t rest = text.size() - at;
  unsigned char b = static_cast<unsigned char>(text[at]);
  std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
  if (need == 1 || rest >= need) return false;
  // The bytes E3 81 at the end are held, one short of three; E3 41 is not, since no later byte can
  // mend it.
  for (std::size_t k = 1; k < rest; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type ch) {
  if (failed_) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  pending_.push_back(traits_type::to_char_type(ch));
  if (pending_.size() >= kFlushAt && sync() != 0) return traits_type::eof();
  return ch;
}

std::streamsize ConsoleOutput::xsputn(const char* s, std::streamsize n) {
  if (failed_) return 0;
  pending_.append(s, static_cast<std::size_t>(n));
  if (pending_.size() >= kFlushAt && sync() != 0) return 0;
  return n;
}

int ConsoleOutput::sync() {
  if (failed_) return -1;
  std::vector<wchar_t> units;
  units.reserve(pending_.size());
  std::size_t i = 0;
  while (i < pending_.size()) {
    if (IsIncompleteTail(pending_, i)) break;
    Utf8Char c = DecodeUtf8(pending_, i);
    AppendUtf16(units, c.code_point);
    i += c.size;
  }
  // Taken out before writing, so text whose write fails is not tried again.
  pending_.erase(0, i);
  std::size_t done = 0;
  while (done < units.size()) {
    DWORD chunk = static_cast<DWORD>(units.size() - done < 8192 ? units.size() - done : 8192);
    // A surrogate pair goes out whole.
    if (chunk > 1 && units[done + chunk - 1] >= 0xD800 && units[done + chunk - 1] <= 0xDBFF)
      --chunk;
    DWORD written = 0;
    // Zero units written counts as failure too, or the loop would never end.
    if (!::WriteConsoleW(console_, units.data() + done, chunk, &written, nullptr) || written == 0) {
      failed_ = true;
      return -1;
    }
    done += written;
  }
  return 0;
}

}  // namespace zek::cli
