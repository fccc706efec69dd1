// The Linux result-list order: ICU's Japanese collation at quaternary
// strength, applied after folding full-width and half-width forms only, so
// that ＡＢＣ and ABC (or ｶﾞ and ガ) compare equal while letter case and the
// difference between hiragana and katakana still count. Paths are UTF-8.
//
// One collator per thread: an IcuCollator is not thread-safe.
#ifndef ZEK_PLATFORM_POSIX_ICU_COLLATOR_H_
#define ZEK_PLATFORM_POSIX_ICU_COLLATOR_H_

#include <memory>
#include <string>
#include <string_view>

#include "core/text/collator.h"

namespace zek {

// Full-width ASCII forms and the ideographic space to their ASCII forms,
// half-width katakana (with their voiced marks) and the other half-width
// forms to their full-width forms. Nothing else changes. UTF-8 in and out.
std::string FoldWidth(std::string_view utf8);

class IcuCollator final : public Collator {
 public:
  IcuCollator();
  ~IcuCollator() override;
  IcuCollator(const IcuCollator&) = delete;
  IcuCollator& operator=(const IcuCollator&) = delete;

  int Compare(std::string_view a, std::string_view b, Text kind) const override;
  std::string SortKey(std::string_view text, Text kind) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_ICU_COLLATOR_H_
