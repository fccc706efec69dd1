#include "platform/posix/icu_collator.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/collation.h"
#include "platform/posix/cp932_utf16.h"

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

// A text as UTF-16 with its widths folded: on the stack for a list text
// (at most 63 bytes), and without a copy when no width form is in it, as
// in most headwords. A sort key per row is made from it, so this is the
// hot path of a first sort.
class Prepared {
 public:
  Prepared(std::string_view text, Collator::Text kind) {
    if (kind == Collator::Text::kDictionary) {
      char16_t* units = stack_;
      if (text.size() + 1 > std::size(stack_)) {
        heap_.reset(new char16_t[text.size() + 1]);
        units = heap_.get();
      }
      std::size_t n = Cp932ToUtf16(text, units);
      if (std::none_of(units, units + n, IsWidthForm)) {
        data_ = units;
        size_ = static_cast<int32_t>(n);
        return;
      }
      folded_ = FoldWidthUnicode(icu::UnicodeString(units, static_cast<int32_t>(n)));
    } else {
      folded_ = FoldWidthUnicode(FromUtf8(text));
    }
    data_ = folded_.getBuffer();
    size_ = folded_.length();
  }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  const char16_t* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  char16_t stack_[128];
  std::unique_ptr<char16_t[]> heap_;
  icu::UnicodeString folded_;
  const char16_t* data_ = nullptr;
  int32_t size_ = 0;
};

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
  Prepared fa(a, kind);
  Prepared fb(b, kind);
  if (!impl_->collator) {
    return std::u16string_view(fa.data(), static_cast<std::size_t>(fa.size()))
        .compare(std::u16string_view(fb.data(), static_cast<std::size_t>(fb.size())));
  }
  UErrorCode status = U_ZERO_ERROR;
  return impl_->collator->compare(fa.data(), fa.size(), fb.data(), fb.size(), status);
}

std::string IcuCollator::SortKey(std::string_view text, Text kind) const {
  Prepared folded(text, kind);
  if (!impl_->collator) {
    // Big-endian UTF-16 keeps the code unit order under memcmp.
    std::string key;
    for (int32_t i = 0; i < folded.size(); ++i) {
      char16_t c = folded.data()[i];
      key.push_back(static_cast<char>(c >> 8));
      key.push_back(static_cast<char>(c & 0xFF));
    }
    return key;
  }
  uint8_t stack_key[256];
  int32_t n = impl_->collator->getSortKey(folded.data(), folded.size(), stack_key,
                                          static_cast<int32_t>(sizeof stack_key));
  // The key ends in a zero byte, which memcmp order does not need.
  if (n <= static_cast<int32_t>(sizeof stack_key)) {
    return std::string(reinterpret_cast<const char*>(stack_key),
                       n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  }
  std::string key(static_cast<std::size_t>(n), '\0');
  n = impl_->collator->getSortKey(folded.data(), folded.size(),
                                  reinterpret_cast<uint8_t*>(key.data()), n);
  key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return key;
}

std::unique_ptr<Collator> NewResultCollator() { return std::make_unique<IcuCollator>(); }

}  // namespace zek
