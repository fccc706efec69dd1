// The result list's text order: ICU's Japanese collation at quaternary
// strength, applied after folding full-width and half-width forms only, so
// that ＡＢＣ and ABC (or ｶﾞ and ガ) compare equal while letter case and the
// difference between hiragana and katakana still count.
//
// One collator per thread: a ResultCollator is not thread-safe.
#ifndef ZEK_APP_QT_RESULT_COLLATION_H_
#define ZEK_APP_QT_RESULT_COLLATION_H_

#include <QString>
#include <memory>
#include <string>

namespace zek::qt {

// Full-width ASCII forms and the ideographic space to their ASCII forms,
// half-width katakana (with their voiced marks) and the other half-width
// forms to their full-width forms. Nothing else changes.
QString FoldWidth(const QString& text);

class ResultCollator {
 public:
  ResultCollator();
  ~ResultCollator();
  ResultCollator(const ResultCollator&) = delete;
  ResultCollator& operator=(const ResultCollator&) = delete;

  // Negative, 0 or positive as a sorts before, with or after b.
  int Compare(const QString& a, const QString& b) const;
  // A byte string whose order (memcmp) is Compare's order.
  std::string SortKey(const QString& text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_COLLATION_H_
