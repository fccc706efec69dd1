// Collator: the order the result list sorts its texts in, as the platform
// compares strings of the user's language.
//
// Two kinds of text are compared: dictionary text (headwords, always code
// page 932) and the names the operating system owns (paths, in its own
// narrow encoding). Implementations live in platform/; front-ends get one
// through platform/collation.h, tests may bring their own.
//
// One collator per thread: an implementation need not be thread-safe.
#ifndef ZEK_CORE_TEXT_COLLATOR_H_
#define ZEK_CORE_TEXT_COLLATOR_H_

#include <string>
#include <string_view>

namespace zek {

class Collator {
 public:
  enum class Text {
    kDictionary,  // code page 932
    kOsName,      // the operating system's narrow encoding
  };

  virtual ~Collator() = default;

  // Negative, 0 or positive as a sorts before, with or after b.
  virtual int Compare(std::string_view a, std::string_view b, Text kind) const = 0;
  // A byte string whose order (as std::string compares) is Compare's order.
  virtual std::string SortKey(std::string_view text, Text kind) const = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_TEXT_COLLATOR_H_
