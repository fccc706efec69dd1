/*
 * Text is first folded for width and then ordered by an ICU collator for Japanese, either directly
 * in Compare or as bytes from SortKey. If the collator can't be created, both methods fall back to
 * the code unit order of the folded text, so they still agree with each other.
 */
#include "app/qt/result_collation.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace zek::qt {
namespace {

// The instance belongs to ICU and must not be deleted. Null means its data could not be loaded,
// and FoldWidth then returns its text unchanged.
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

// Both classes hold UTF-16, so the units are copied without conversion; the length is passed
// because the text may contain a zero unit.
icu::UnicodeString ToIcu(const QString& s) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()),
                            static_cast<int32_t>(s.size()));
}

}  // namespace

QString FoldWidth(const QString& text) {
  const icu::Normalizer2* nfkc = Nfkc();
  const icu::Normalizer2* nfc = Nfc();
  if (nfkc == nullptr || nfc == nullptr) return text;
  QString out;
  out.reserve(text.size());
  for (QChar qc : text) {
    char16_t c = qc.unicode();
    // Full NFKC would change much more than width, for example ① to 1, so only characters in these
    // ranges are given to it.
    if (!IsWidthForm(c)) {
      out += qc;
      continue;
    }
    icu::UnicodeString mapped;
    // A code point in the block that has no mapping, such as an unassigned one, is kept as it is.
    if (!nfkc->getDecomposition(c, mapped)) {
      out += qc;
      continue;
    }
    for (int32_t i = 0; i < mapped.length(); ++i) {
      char16_t m = mapped.charAt(i);
      // A half-width voiced mark becomes a combining one: join it to the kana
      // before it where a composed form exists (ｶﾞ is ガ).
      if ((m == 0x3099 || m == 0x309A) && !out.isEmpty()) {
        // For ｶﾞ, U+FF76 has already been written as U+30AB; U+FF9E now maps to U+3099, and the
        // pair composes to U+30AC, which replaces the last character. The result is negative when
        // no composed form exists, and the mark is then appended on its own.
        UChar32 composed = nfc->composePair(out.back().unicode(), m);
        if (composed >= 0 && composed <= 0xFFFF) {
          out.back() = QChar(static_cast<char16_t>(composed));
          continue;
        }
      }
      out += QChar(m);
    }
  }
  return out;
}

struct ResultCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

ResultCollator::ResultCollator() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale("ja"), status));
  if (U_FAILURE(status) || !impl_->collator) {
    // A null collator is what Compare and SortKey test to choose their fallback.
    impl_->collator.reset();
    return;
  }
  impl_->collator->setStrength(icu::Collator::QUATERNARY);
  // With normalization on, canonically equivalent spellings compare equal even if the text was not
  // normalized beforehand.
  impl_->collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
}

ResultCollator::~ResultCollator() = default;

int ResultCollator::Compare(const QString& a, const QString& b) const {
  QString fa = FoldWidth(a);
  QString fb = FoldWidth(b);
  if (!impl_->collator) return QString::compare(fa, fb);
  UErrorCode status = U_ZERO_ERROR;
  return impl_->collator->compare(ToIcu(fa), ToIcu(fb), status);
}

std::string ResultCollator::SortKey(const QString& text) const {
  QString folded = FoldWidth(text);
  if (!impl_->collator) {
    // Big-endian UTF-16 keeps the code unit order under memcmp.
    std::string key;
    for (QChar c : folded) {
      key.push_back(static_cast<char>(c.unicode() >> 8));
      key.push_back(static_cast<char>(c.unicode() & 0xFF));
    }
    return key;
  }
  icu::UnicodeString s = ToIcu(folded);
  std::string key(64, '\0');
  int32_t n = impl_->collator->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()),
                                          static_cast<int32_t>(key.size()));
  // getSortKey returns the size the whole key needs, its ending zero included, even when the
  // buffer is too small. If it returns 80 for the 64 bytes offered, the key grows to 80, the
  // second call fills it, and 79 bytes are returned.
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = impl_->collator->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), n);
  }
  // The key ends in a zero byte, which memcmp order does not need.
  key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return key;
}

}  // namespace zek::qt
