#include "core/search/deinflect.h"

namespace zek {

// The rule table comes next; until then no term has another form.
std::vector<DictionaryForm> Deinflect(std::string_view) { return {}; }

}  // namespace zek
