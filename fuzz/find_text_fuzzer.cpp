// FindText, FindTextIn and the suffix cut against literal walks of the rules.
//
// Input: one byte giving the key's length, the key, then the text. Both are
// handed to FindText in exact-size blocks ending in their terminator, so a
// read past either terminator is an AddressSanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/find_text_forms.h"

namespace {

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Compare n bytes where a character begins; step one character (two bytes
// after a lead byte not followed by the terminator); stop at the terminator.
const char* ModelFind(const char* text, const char* key) {
  std::size_t n = std::strlen(key);
  if (*text == '\0') return nullptr;
  const char* p = text;
  for (;;) {
    if (std::strlen(p) >= n && std::memcmp(p, key, n) == 0) return p;
    p += (Lead(static_cast<unsigned char>(*p)) && p[1] != '\0') ? 2 : 1;
    if (*p == '\0') return nullptr;
  }
}

bool ModelMatchWithSuffixCut(const std::string& raw, std::string folded, const std::string& key) {
  if (ModelFind(raw.c_str(), " (") != nullptr) {
    const char* cut = ModelFind(folded.c_str(), " (");
    if (cut != nullptr) folded.resize(static_cast<std::size_t>(cut - folded.c_str()));
  }
  return ModelFind(folded.c_str(), key.c_str()) != nullptr;
}

std::unique_ptr<char[]> CString(std::string_view s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  zek::fuzz::InputReader in(data, size);
  std::string_view key_bytes = in.Bytes(in.Byte() % 32);
  std::string_view text_bytes = in.Rest();
  // As C strings: each up to its first zero byte.
  std::string key(key_bytes.substr(0, key_bytes.find('\0')));
  std::string text(text_bytes.substr(0, text_bytes.find('\0')));
  auto key_c = CString(key);
  auto text_c = CString(text);

  const char* want = ModelFind(text_c.get(), key_c.get());
  const char* got = zek::FindText(text_c.get(), key_c.get());
  ZEK_FUZZ_CHECK(got == want);

  std::size_t got_in = zek::FindTextIn(std::string_view(text_c.get(), text.size()),
                                       std::string_view(key_c.get(), key.size()));
  ZEK_FUZZ_CHECK(got_in == (want == nullptr ? std::string_view::npos
                                            : static_cast<std::size_t>(want - text_c.get())));

  // The suffix cut, over the raw text and its folded forms (fuzzy off: the
  // raw text itself).
  for (bool fuzzy : {false, true}) {
    std::string folded(text.size() + 1, '\0');
    zek::FoldText(folded.data(), text_c.get(), fuzzy);
    folded.resize(std::strlen(folded.c_str()));
    std::string folded_key(key.size() + 1, '\0');
    zek::FoldText(folded_key.data(), key_c.get(), fuzzy);
    folded_key.resize(std::strlen(folded_key.c_str()));
    ZEK_FUZZ_CHECK(zek::MatchWithSuffixCut(text, folded, folded_key) ==
                   ModelMatchWithSuffixCut(text, folded, folded_key));
  }
  return 0;
}
