#include "app/win32/clipboard.h"

#include <cstring>

#include "app/win32/wide_text.h"

namespace zek::win32 {
namespace {

// A movable block holding `bytes` and a terminating zero of `zero_bytes`.
HGLOBAL BlockOf(const void* bytes, std::size_t size, std::size_t zero_bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + zero_bytes);
  if (block == nullptr) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(block));
  if (p == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes, size);
  std::memset(p + size, 0, zero_bytes);
  GlobalUnlock(block);
  return block;
}

// The clipboard owns a block once SetClipboardData has taken it.
bool Put(UINT format, HGLOBAL block) {
  if (block == nullptr) return false;
  if (SetClipboardData(format, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

}  // namespace

bool PutTextOnClipboard(HWND owner, std::string_view cp932) {
  const std::wstring wide = WideFromCp932(cp932).text;
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const bool unicode =
      Put(CF_UNICODETEXT, BlockOf(wide.data(), wide.size() * sizeof(wchar_t), sizeof(wchar_t)));
  // Without a locale the system would take the plain text's bytes for the
  // user's code page, which need not be 932.
  const LCID japanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT);
  Put(CF_LOCALE, BlockOf(&japanese, sizeof japanese, 0));
  Put(CF_TEXT, BlockOf(cp932.data(), cp932.size(), 1));
  CloseClipboard();
  return unicode;
}

}  // namespace zek::win32
