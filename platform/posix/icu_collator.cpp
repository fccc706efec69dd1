#include "platform/posix/icu_collator.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "platform/collation.h"
#include "platform/cp932.h"

namespace zek {
namespace {

const icu::Normalizer2* Nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

const icu::Normalizer2* Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

// The Halfwidth and Fullwidth Forms block, and the ideographic space.
bool IsWidthForm(char16_t c) { return c == 0x3000 || (c >= 0xFF00 && c <= 0xFFEF); }

icu::UnicodeString FromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

icu::UnicodeString FoldWidthUnicode(const icu::UnicodeString& text) {
  const icu::Normalizer2* nfkc = Nfkc();
  const icu::Normalizer2* nfc = Nfc();
  if (nfkc == nullptr || nfc == nullptr) return text;
  icu::UnicodeString out;
  for (int32_t i = 0; i < text.length(); ++i) {
    char16_t c = text.charAt(i);
    icu::UnicodeString mapped;
    if (!IsWidthForm(c) || !nfkc->getDecomposition(c, mapped)) {
      out.append(c);
      continue;
    }
    for (int32_t j = 0; j < mapped.length(); ++j) {
      char16_t m = mapped.charAt(j);
      // A half-width voiced mark becomes a combining one: join it to the kana
      // before it where a composed form exists (ｶﾞ is ガ).
      if ((m == 0x3099 || m == 0x309A) && out.length() > 0) {
        UChar32 composed = nfc->composePair(out.charAt(out.length() - 1), m);
        if (composed >= 0 && composed <= 0xFFFF) {
          out.setCharAt(out.length() - 1, static_cast<char16_t>(composed));
          continue;
        }
      }
      out.append(m);
    }
  }
  return out;
}

// The text as Unicode, its widths folded.
icu::UnicodeString Prepare(std::string_view text, Collator::Text kind) {
  return FoldWidthUnicode(
      FromUtf8(kind == Collator::Text::kDictionary ? Cp932ToUtf8(text) : std::string(text)));
}

}  // namespace

std::string FoldWidth(std::string_view utf8) {
  std::string out;
  FoldWidthUnicode(FromUtf8(utf8)).toUTF8String(out);
  return out;
}

struct IcuCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

IcuCollator::IcuCollator() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale("ja"), status));
  if (U_FAILURE(status) || !impl_->collator) {
    impl_->collator.reset();
    return;
  }
  impl_->collator->setStrength(icu::Collator::QUATERNARY);
  impl_->collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
}

IcuCollator::~IcuCollator() = default;

int IcuCollator::Compare(std::string_view a, std::string_view b, Text kind) const {
  icu::UnicodeString fa = Prepare(a, kind);
  icu::UnicodeString fb = Prepare(b, kind);
  if (!impl_->collator) return fa.compare(fb);
  UErrorCode status = U_ZERO_ERROR;
  return impl_->collator->compare(fa, fb, status);
}

std::string IcuCollator::SortKey(std::string_view text, Text kind) const {
  icu::UnicodeString folded = Prepare(text, kind);
  if (!impl_->collator) {
    // Big-endian UTF-16 keeps the code unit order under memcmp.
    std::string key;
    for (int32_t i = 0; i < folded.length(); ++i) {
      char16_t c = folded.charAt(i);
      key.push_back(static_cast<char>(c >> 8));
      key.push_back(static_cast<char>(c & 0xFF));
    }
    return key;
  }
  std::string key(64, '\0');
  int32_t n = impl_->collator->getSortKey(folded, reinterpret_cast<uint8_t*>(key.data()),
                                          static_cast<int32_t>(key.size()));
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = impl_->collator->getSortKey(folded, reinterpret_cast<uint8_t*>(key.data()), n);
  }
  // The key ends in a zero byte, which memcmp order does not need.
  key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return key;
}

std::unique_ptr<Collator> NewResultCollator() { return std::make_unique<IcuCollator>(); }

}  // namespace zek
