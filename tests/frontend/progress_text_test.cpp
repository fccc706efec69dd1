#include "frontend/progress_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/search/search_host.h"

namespace zek {
namespace {

TEST(ProgressTextTest, TextAndItsTwoPieces) {
  const struct {
    Progress progress;
    std::string head;
    std::string tail;
  } cases[] = {
      {{0, 1, 3, "/dic/a.DIC"}, "  0% ", "/dic/a.DIC[1/3]"},
      {{7, 2, 3, "/dic/b.DIC"}, "  7% ", "/dic/b.DIC[2/3]"},
      {{100, 3, 3, "/dic/c.DIC"}, "100% ", "/dic/c.DIC[3/3]"},
      // A file grown since the table was built goes past 100%.
      {{1234, 1, 1, "/d/x.DIC"}, "1234% ", "/d/x.DIC[1/1]"},
      // Spaces in the path stay in the tail.
      {{5, 12, 125, "/my dic/a b.DIC"}, "  5% ", "/my dic/a b.DIC[12/125]"},
      // Only the view's bytes: what follows it is not the path.
      {{9, 1, 2, std::string_view("/d/a.DICtrailing", 8)}, "  9% ", "/d/a.DIC[1/2]"},
  };
  for (const auto& c : cases) {
    const ProgressText text(c.progress);
    EXPECT_EQ(text.head(), c.head) << c.tail;
    EXPECT_EQ(text.tail(), c.tail);
    EXPECT_EQ(text.text(), c.head + c.tail);
    EXPECT_EQ(std::strlen(text.c_str()), text.text().size());
  }
}

TEST(ProgressTextTest, ALongPathIsCutToTheCapacity) {
  const std::string path(700, 'p');
  const ProgressText text({42, 3, 9, path});
  const std::string whole = " 42% " + path + "[3/9]";
  EXPECT_EQ(text.text(), whole.substr(0, kProgressTextCapacity - 1));
  EXPECT_EQ(text.head(), " 42% ");
  EXPECT_EQ(std::strlen(text.c_str()), kProgressTextCapacity - 1);
}

}  // namespace
}  // namespace zek
