#include "frontend/term_history.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zek {
namespace {

// A term box driven by words: "type:TEXT" (the user edits the box),
// "search" (a search starts with the box's text), "up", "down", "esc".
// Gives the box's text after each word, joined by spaces.
std::string Drive(TermHistory& history, const std::string& script) {
  std::string box;
  std::string shown;
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    std::optional<std::string> text;
    if (word.rfind("type:", 0) == 0) {
      history.StopStepping();
      text = word.substr(5);
    } else if (word == "search") {
      history.Add(box);
    } else if (word == "up") {
      text = history.Older(box);
    } else if (word == "down") {
      text = history.Newer();
    } else if (word == "esc") {
      text = history.Restore();
    } else {
      ADD_FAILURE() << "unknown word " << word;
    }
    if (text) box = *text;
    if (!shown.empty()) shown += ' ';
    shown += box.empty() ? "_" : box;
  }
  return shown;
}

TEST(TermHistoryTest, UpDownAndEscapeThroughTheTermsSearchedBefore) {
  const struct {
    const char* name;
    std::string script;
    std::string shown;
  } cases[] = {
      {"nothing searched yet", "type:a up down esc", "a a a a"},
      {"most recent first, back to what was typed",
       "type:a search type:b search type:c up up up down down down", "a a b b c b a a b c c"},
      {"the oldest stays", "type:a search type:b search up up up", "a a b b b a a"},
      {"escape goes back to what was typed", "type:a search type:b search type:x up up esc",
       "a a b b x b a x"},
      {"escape while not stepping changes nothing", "type:a search type:x esc", "a a x x"},
      {"an edit ends the stepping and stands", "type:a search type:b search up type:bz down up",
       "a a b b b bz bz b"},
      {"no duplicates in a row", "type:a search search type:b search type:a search up up up up",
       "a a a b b a a a b a a"},
      {"an empty term is not kept", "type:a search type: search up up", "a a _ _ a a"},
      {"a search ends the stepping", "type:a search type:b search up search up", "a a b b b b b"},
  };
  for (const auto& c : cases) {
    TermHistory history;
    EXPECT_EQ(Drive(history, c.script), c.shown) << c.name;
  }
}

TEST(TermHistoryTest, KeepsTheHundredMostRecent) {
  TermHistory history;
  for (int i = 0; i < 150; ++i) history.Add("t" + std::to_string(i));
  ASSERT_EQ(history.terms().size(), kMaxTermHistory);
  EXPECT_EQ(history.terms().front(), "t149");
  EXPECT_EQ(history.terms().back(), "t50");
}

TEST(TermHistoryFileTest, ParsesAndFormatsOneTermALine) {
  // 学校 in code page 932, CR LF, an empty line, a term one byte too long.
  const std::string too_long(80, 'x');
  const std::vector<std::string> terms = ParseTermHistory("\x8A\x77\x8D\x5A\r\nb\n\n" + too_long +
                                                          "\n" + std::string(79, 'y') + "\nc");
  EXPECT_EQ(terms, (std::vector<std::string>{"\x8A\x77\x8D\x5A", "b", std::string(79, 'y'), "c"}));

  TermHistory history(terms);
  EXPECT_EQ(history.terms(), terms);
  EXPECT_EQ(FormatTermHistory(history), "\x8A\x77\x8D\x5A\nb\n" + std::string(79, 'y') + "\nc\n");
  EXPECT_EQ(ParseTermHistory(FormatTermHistory(history)), terms);

  // A file keeps the rules: duplicates in a row fold, a hundred at most.
  std::string many = "a\na\nb\n";
  for (int i = 0; i < 120; ++i) many += "t" + std::to_string(i) + "\n";
  TermHistory loaded(ParseTermHistory(many));
  EXPECT_EQ(loaded.terms().size(), kMaxTermHistory - 1);  // the hundred lines held one duplicate
  EXPECT_EQ(loaded.terms()[0], "a");
  EXPECT_EQ(loaded.terms()[1], "b");

  // What a line cannot carry is left out of the file.
  TermHistory odd;
  odd.Add(std::string("a\nb"));
  odd.Add(std::string("c\0d", 3));
  odd.Add("e");
  EXPECT_EQ(FormatTermHistory(odd), "e\n");
  EXPECT_TRUE(ParseTermHistory("").empty());
}

}  // namespace
}  // namespace zek
