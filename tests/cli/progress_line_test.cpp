// zek-search's progress line, drawn into a string stream as a terminal would
// receive it.
#include "app/cli/progress_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace zek::cli {
namespace {

class ProgressLineTest : public ::testing::Test {
 protected:
  // What the line wrote since the last call.
  std::string Written() {
    std::string text = err_.str();
    err_.str("");
    return text;
  }

  std::ostringstream err_;
  std::size_t columns_ = 80;
  std::function<std::size_t()> columns_fn_ = [this] { return columns_; };
  ProgressLine line_{err_, columns_fn_};
};

TEST_F(ProgressLineTest, ShorterTextBlanksWhatIsLeftOfTheLonger) {
  line_.Show(" 10% /dic/long.DIC");
  EXPECT_EQ(Written(), "\r 10% /dic/long.DIC");
  line_.Show(" 20% /d");
  EXPECT_EQ(Written(), "\r 20% /d" + std::string(11, ' '));
  EXPECT_TRUE(line_.visible());
  line_.Clear();
  EXPECT_EQ(Written(), "\r" + std::string(7, ' ') + "\r");
  EXPECT_FALSE(line_.visible());
  line_.Redraw();  // nothing left to draw
  EXPECT_EQ(Written(), "");
}

TEST_F(ProgressLineTest, HideAndRedrawAroundAResult) {
  line_.Show("  5% /dic/a");
  Written();
  line_.Hide();
  EXPECT_EQ(Written(), "\r" + std::string(11, ' ') + "\r");
  line_.Hide();  // already blank
  EXPECT_EQ(Written(), "");
  line_.Redraw();
  EXPECT_EQ(Written(), "\r  5% /dic/a");
}

// The last column stays free; a wide character that would take it goes.
TEST_F(ProgressLineTest, CutToTheTerminalWidth) {
  columns_ = 8;
  line_.Show("50% 辞書x");
  EXPECT_EQ(Written(), "\r50% 辞");
  columns_ = 9;  // the window grew
  line_.Redraw();
  EXPECT_EQ(Written(), "\r50% 辞書");
}

TEST_F(ProgressLineTest, UnknownWidthIsTakenAs80) {
  columns_ = 0;
  line_.Show(std::string(100, 'x'));
  EXPECT_EQ(Written(), "\r" + std::string(kFallbackColumns - 1, 'x'));
}

TEST_F(ProgressLineTest, StatusTextIsMadeSafeToShow) {
  line_.Show("1% /dic/\x1B[2J\xFF");
  EXPECT_EQ(Written(), "\r1% /dic/\uFFFD[2J\uFFFD");
}

}  // namespace
}  // namespace zek::cli
