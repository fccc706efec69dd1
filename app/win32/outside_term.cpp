#include "app/win32/outside_term.h"

#include <shellapi.h>

#include <cstring>

#include "app/win32/texts.h"
#include "app/win32/wide_text.h"

namespace zek::win32 {
namespace {

// How long a second start waits for the running program to take its term:
// a window busy for longer is treated as not answering.
constexpr UINT kHandOverTimeoutMs = 5000;

}  // namespace

StartRequest ParseStartArguments(const std::vector<std::wstring>& arguments) {
  StartRequest request;
  if (arguments.empty()) return request;
  if (arguments.front() == L"--clipboard") {
    request.clipboard = true;
    return request;
  }
  std::wstring term;
  for (const std::wstring& part : arguments) {
    if (!term.empty()) term += L' ';
    term += part;
  }
  request.term = std::move(term);
  return request;
}

std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  LPWSTR* parts = CommandLineToArgvW(GetCommandLineW(), &count);
  if (parts == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(parts[i]);
  LocalFree(parts);
  return arguments;
}

TermCheck CheckOutsideTerm(std::wstring_view wide) { return TermBoxCheck(Utf8FromWide(wide)); }

std::wstring RefusalHint(const TermCheck& check) {
  if (check.verdict == TermVerdict::kUnmappable) {
    // 「X」(U+XXXX) はShift_JISにない文字のため入力できません
    wchar_t code[16] = L"";
    wsprintfW(code, L"%04X", static_cast<unsigned>(check.unmappable));
    std::wstring character;
    if (check.unmappable > 0xFFFF) {
      const char32_t c = check.unmappable - 0x10000;
      character += static_cast<wchar_t>(0xD800 + (c >> 10));
      character += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else if (check.unmappable != 0) {
      character += static_cast<wchar_t>(check.unmappable);
    }
    return L"\u300C" + character + L"\u300D(U+" + code +
           L") \u306FShift_JIS\u306B\u306A\u3044\u6587\u5B57\u306E\u305F\u3081\u5165\u529B"
           L"\u3067\u304D\u307E\u305B\u3093";
  }
  if (check.verdict == TermVerdict::kTooLong) {
    // これ以上入力できません (最大 79 バイト)
    return L"\u3053\u308C\u4EE5\u4E0A\u5165\u529B\u3067\u304D\u307E\u305B\u3093 (\u6700\u5927 " +
           std::to_wstring(kMaxTermBytes) + L" \u30D0\u30A4\u30C8)";
  }
  return std::wstring();
}

std::optional<std::wstring> ClipboardText(HWND owner) {
  // Another program may hold the clipboard open for a moment.
  bool open = false;
  for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(owner) != FALSE); ++attempt) {
    Sleep(20);
  }
  if (!open) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(block))) {
      // Up to the first zero unit, never past the block.
      const std::size_t capacity = GlobalSize(block) / sizeof(wchar_t);
      std::size_t n = 0;
      while (n < capacity && units[n] != L'\0') ++n;
      text.emplace(units, n);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

bool ClipboardIsOurs() {
  HWND owner = GetClipboardOwner();
  if (owner == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(owner, &process);
  return process == GetCurrentProcessId();
}

std::optional<std::wstring> TermFromCopyData(const COPYDATASTRUCT& data) {
  if (data.dwData != kOutsideTermTag) return std::nullopt;
  if (data.cbData % sizeof(wchar_t) != 0) return std::nullopt;
  const std::size_t units = data.cbData / sizeof(wchar_t);
  if (units > kMaxHandedUnits) return std::nullopt;
  if (units > 0 && data.lpData == nullptr) return std::nullopt;
  std::wstring term(units, L'\0');
  if (units > 0) std::memcpy(term.data(), data.lpData, data.cbData);
  if (term.find(L'\0') != std::wstring::npos) return std::nullopt;
  return term;
}

HWND FindRunningMainWindow() {
  const std::wstring caption = WideFromCp932(texts::kMainCaption).text;
  HWND found = nullptr;
  // Every window of that class and caption, until one is another process's.
  while ((found = FindWindowExW(nullptr, found, L"#32770", caption.c_str())) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(found, &process);
    if (process != GetCurrentProcessId()) return found;
  }
  return nullptr;
}

bool HandToRunningProgram(HWND running, const std::optional<std::wstring>& term) {
  // This start is the user's, so it may lend the running program the right
  // to come to the front; the system takes it back at the next input.
  DWORD process = 0;
  GetWindowThreadProcessId(running, &process);
  AllowSetForegroundWindow(process);
  std::wstring units = term.value_or(std::wstring());
  // Still far too long for a term, so refused as that by the running one.
  if (units.size() > kMaxHandedUnits) units.resize(kMaxHandedUnits);
  COPYDATASTRUCT data{};
  data.dwData = kOutsideTermTag;
  data.cbData = static_cast<DWORD>(units.size() * sizeof(wchar_t));
  data.lpData = units.empty() ? nullptr : units.data();
  DWORD_PTR taken = 0;
  const LRESULT sent = SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                           SMTO_ABORTIFHUNG, kHandOverTimeoutMs, &taken);
  return sent != 0 && taken != 0;
}

}  // namespace zek::win32
