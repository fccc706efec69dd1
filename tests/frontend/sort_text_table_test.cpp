#include "frontend/sort_text_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zek {
namespace {

// Numbers in order of first sight, the same number for a text seen again,
// through every growth of the table (slots placed again by their marks) and
// for texts that are prefixes of each other, the empty one among them.
TEST(TextTableTest, NumbersEachDistinctTextOnceThroughEveryGrowth) {
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) texts.push_back("w" + std::to_string(i));
  for (const char* t : {"", "a", "ab", "abc"}) texts.emplace_back(t);
  TextTable table;
  std::uint32_t next = 0;
  auto number_of = [&](const std::string& text, bool& added) {
    table.Reserve(1);
    const std::uint32_t n = table.Find(text, TextTable::Hash(text), next, added);
    if (added) ++next;
    return n;
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bool added = false;
    ASSERT_EQ(number_of(texts[i], added), i) << texts[i];
    EXPECT_TRUE(added);
  }
  for (std::size_t i = texts.size(); i-- > 0;) {
    bool added = true;
    ASSERT_EQ(number_of(texts[i], added), i) << texts[i];
    EXPECT_FALSE(added);
  }

  table.Clear();
  next = 0;
  bool added = false;
  EXPECT_EQ(number_of(texts[7], added), 0u);
  EXPECT_TRUE(added);
}

// Stored keys keep their bytes while later ones fill blocks and open new
// ones, one larger than a block among them; Clear starts over.
TEST(KeyArenaTest, StoredKeysStayWhereTheyAre) {
  KeyArena arena;
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(std::string(700 + i % 5, static_cast<char>(i)));
  keys.push_back(std::string(KeyArena::kBlockBytes + 3, 'x'));
  keys.emplace_back();
  keys.push_back(std::string("a\0b", 3));
  std::vector<const char*> stored;
  for (const std::string& key : keys) stored.push_back(arena.Store(key));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(std::string_view(stored[i], keys[i].size()), keys[i]) << i;
  }
  arena.Clear();
  EXPECT_EQ(std::string_view(arena.Store("key"), 3), "key");
}

}  // namespace
}  // namespace zek
