/*
 * Checks which bytes of a headword, a link target or a whole entry are marked as matches of a
 * search. The entry and headword tests run one path: a SearchJob becomes MatchRules through
 * MatchRulesOf, the rules and a code page 932 text give a list of MatchSpan, and Marked writes
 * those spans into the text as brackets, to be compared with an expected string. The first test
 * goes below the rules and hands TextMatchSpans a key folded by Key. Offsets count bytes, not
 * characters.
 */
#include "frontend/match_spans.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "core/search/fold_text.h"
#include "core/search/search_run.h"
#include "frontend/entry_text.h"
#include "tests/support/fake_file_system.h"

namespace zek {
namespace {

const std::string kStar = "\x81\x9A";  // ★
const std::string kBody = "        ";  // the 8 bytes before a body text
const std::string kGakkouKatakana = "\x83\x4B\x83\x62\x83\x52\x83\x45";  // ガッコウ
const std::string kGakkouHiragana = "\x82\xAA\x82\xC1\x82\xB1\x82\xA4";  // がっこう
const std::string kGakkouHalfWidth = "\xB6\xDE\xAF\xBA\xB3";             // ｶﾞｯｺｳ

// `text` with "[" and "]" around each span, so a table shows the marks where
// they fall.
std::string Marked(const std::string& text, const std::vector<MatchSpan>& spans) {
  std::string out;
  // End of the span written last. The checks below want spans in ascending order, not empty and
  // inside the text. A span may begin where the last one ended, since touching matches stay apart,
  // but an overlap fails.
  std::size_t at = 0;
  for (const MatchSpan& s : spans) {
    EXPECT_LE(at, s.begin);
    EXPECT_LT(s.begin, s.end);
    EXPECT_LE(s.end, text.size());
    out += text.substr(at, s.begin - at) + "[" + text.substr(s.begin, s.end - s.begin) + "]";
    at = s.end;
  }
  return out + text.substr(at);
}

// Folds a term into the key that TextMatchSpans takes. The buffer is zero-filled and one byte
// longer than the term, so this relies on a folded form no longer than its source. Returning
// through c_str drops the unused zeros, which would otherwise be part of the key.
std::string Key(const std::string& term, bool fuzzy) {
  std::string folded(term.size() + 1, '\0');
  FoldText(folded.data(), term.c_str(), fuzzy);
  return std::string(folded.c_str());
}

TEST(TextMatchSpansTest, FoldedMatchesMapBackToWholeSourceUnits) {
  // "aa" stands at 0, 1 and 2 in "aaaa", so the ranges 0-2, 1-3 and 2-4 join into 0-4, while "ab"
  // in "abab" gives 0-2 and 2-4, which only touch and stay two spans. A backslash is byte 5C, also
  // the second byte of the character 83 5C, so a plain byte search would mark half a character.
  const struct {
    const char* name;
    std::string text;
    std::string term;
    bool fuzzy;
    // When set, a suffix from " (" to a final ")" is left out of matching. The folded text decides
    // where it begins: a full-width space and parenthesis ahead of a real suffix fold to the same
    // pair, so the cut falls there and "y" goes unmarked. A text that ends in a full-width ")" has
    // no suffix, so "cd" is still marked.
    bool cut_suffix;
    std::string marked;
  } cases[] = {
      {"exact, every occurrence", "abcabc", "bc", false, false, "a[bc]a[bc]"},
      {"at the start and the end", "key and key", "key", false, false, "[key] and [key]"},
      {"overlapping matches are joined", "aaaa", "aa", false, false, "[aaaa]"},
      {"touching matches stay apart", "abab", "ab", false, false, "[ab][ab]"},
      {"half-width ka marks both bytes of its voiced unit", "\xB6\xDE\xAF", "\xB6", true, false,
       "[\xB6\xDE]\xAF"},
      {"exact half-width ka marks the one byte", "\xB6\xDE\xAF", "\xB6", false, false,
       "[\xB6]\xDE\xAF"},
      {"half-width term marks katakana", "x" + kGakkouKatakana + "y", kGakkouHalfWidth, true, false,
       "x[" + kGakkouKatakana + "]y"},
      {"half-width term marks hiragana", kGakkouHiragana, kGakkouHalfWidth, true, false,
       "[" + kGakkouHiragana + "]"},
      {"katakana term marks half-width", "a" + kGakkouHalfWidth, kGakkouKatakana, true, false,
       "a[" + kGakkouHalfWidth + "]"},
      {"voiced katakana term marks half-width voiced", "\xB6\xDE", "\x83\x4B", true, false,
       "[\xB6\xDE]"},
      {"full width and case", "x\x82\x60\x82\x82\x82\x83", "abc", true, false,
       "x[\x82\x60\x82\x82\x82\x83]"},
      {"not inside a double-byte character", "\x83\x5C\\", "\\", false, false, "\x83\x5C[\\]"},
      {"suffix cut", "abc (abc)", "abc", false, true, "[abc] (abc)"},
      {"no cut for body text", "abc (abc)", "abc", false, false, "[abc] ([abc])"},
      {"no match across the cut", "abc (def)", "c (d", false, true, "abc (def)"},
      {"folded pair before a real suffix cuts there", "x\x81\x40\x81\x69y\x81\x6A (z)", "y", true,
       true, "x\x81\x40\x81\x69y\x81\x6A (z)"},
      {"a folded pair alone is no suffix",
       "ab\x81\x40\x81\x69"
       "cd\x81\x6A",
       "cd", true, true, "ab\x81\x40\x81\x69[cd]\x81\x6A"},
      {"empty term marks nothing", "abc", "", false, false, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Marked(c.text, TextMatchSpans(c.text, Key(c.term, c.fuzzy), c.fuzzy, c.cut_suffix)),
              c.marked)
        << c.name;
  }
}

SearchJob Job(const std::string& term, int txt, int lnk, int fzy, bool links_only = false) {
  SearchJob job;
  std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "%s", term.c_str());
  job.settings.Txt = txt;
  job.settings.Lnk = lnk;
  job.settings.Fzy = fzy;
  job.links_only = links_only;
  return job;
}

TEST(MatchRulesTest, TakenFromTheJob) {
  MatchRules plain = MatchRulesOf(Job("ab", 0, 0, 0));
  EXPECT_EQ(plain.key, "ab");
  EXPECT_TRUE(plain.headwords && !plain.link_targets && !plain.body_text && !plain.fuzzy);
  // Only 1 counts for Txt and Lnk; any non-zero Fzy folds.
  MatchRules odd = MatchRulesOf(Job("ab", 2, 2, 2));
  EXPECT_EQ(odd.key, "AB");
  EXPECT_TRUE(odd.fuzzy && !odd.link_targets && !odd.body_text);
  // links_only outranks the settings: Txt is 1 and Lnk is 0 here, yet body text is off and link
  // targets are on.
  MatchRules links = MatchRulesOf(Job("ab", 1, 0, 0, true));
  EXPECT_TRUE(!links.headwords && links.link_targets && !links.body_text);
}

// How a line starts decides how it is matched: "#" opens a headword line and 8 spaces a body text.
// A body text that begins with the marker is a link target when Lnk is 1 or the run is links only,
// and ordinary text otherwise. A tab line ends the entry, so the body line after it stays
// unmarked.
TEST(EntryMatchSpansTest, MarksWhatTheRunMatchesLineByLine) {
  const std::string link = kBody + kStar + "key (key)";
  const struct {
    const char* name;
    // "  key  x" is exactly 8 bytes, so all of it falls before the body text and nothing is left
    // to match. The case with a zero byte passes its length, 9, because a string built from the
    // literal alone would stop after "#ab".
    std::string text;
    SearchJob job;
    std::string marked;
  } cases[] = {
      {"headword only, suffix cut", "#key (key)\r\n" + kBody + "key\r\n", Job("key", 0, 0, 0),
       "#[key] (key)\r\n" + kBody + "key\r\n"},
      {"body text with Txt", "#key\r\n" + kBody + "key and key\r\n", Job("key", 1, 0, 0),
       "#[key]\r\n" + kBody + "[key] and [key]\r\n"},
      {"the 8 bytes before a body text are not matched", "#h\r\n  key  x\r\n", Job("key", 1, 0, 0),
       "#h\r\n  key  x\r\n"},
      {"link target with Lnk, suffix cut", "#h\r\n" + link + "\r\n", Job("key", 1, 1, 0),
       "#h\r\n" + kBody + kStar + "[key] (key)\r\n"},
      {"link line as body text without Lnk", "#h\r\n" + link + "\r\n", Job("key", 1, 0, 0),
       "#h\r\n" + kBody + kStar + "[key] ([key])\r\n"},
      {"the marker only as body text", "#h\r\n" + link + "\r\n", Job(kStar, 1, 0, 0),
       "#h\r\n" + kBody + "[" + kStar + "]key (key)\r\n"},
      {"the marker is not part of a target", "#h\r\n" + link + "\r\n", Job(kStar, 1, 1, 0),
       "#h\r\n" + link + "\r\n"},
      {"links only: neither headword nor body text", "#key\r\n" + kBody + "key\r\n" + link + "\r\n",
       Job("key", 1, 0, 0, true),
       "#key\r\n" + kBody + "key\r\n" + kBody + kStar + "[key] (key)\r\n"},
      {"an other line ends what the run examines", "#key\r\n\tkey\r\n" + kBody + "key\r\n",
       Job("key", 1, 0, 0), "#[key]\r\n\tkey\r\n" + kBody + "key\r\n"},
      {"nothing before a headword line", kBody + "key\r\n", Job("key", 1, 0, 0), kBody + "key\r\n"},
      {"overlapping matches in a headword", "#aaa\r\n", Job("aa", 0, 0, 0), "#[aaa]\r\n"},
      {"fuzzy across kana and width",
       "#" + kGakkouKatakana + "\r\n" + kBody + kGakkouHiragana + " " + kGakkouHalfWidth + "\r\n",
       Job(kGakkouHalfWidth, 1, 0, 1),
       "#[" + kGakkouKatakana + "]\r\n" + kBody + "[" + kGakkouHiragana + "] [" + kGakkouHalfWidth +
           "]\r\n"},
      {"fuzzy off marks the exact form only",
       "#" + kGakkouKatakana + " " + kGakkouHalfWidth + "\r\n", Job(kGakkouHalfWidth, 0, 0, 0),
       "#" + kGakkouKatakana + " [" + kGakkouHalfWidth + "]\r\n"},
      {"a zero byte ends a line for the run", std::string("#ab\0key\r\n", 9), Job("key", 0, 0, 0),
       std::string("#ab\0key\r\n", 9)},
      {"the last line without a line break", "#h\r\n" + kBody + "key", Job("key", 1, 0, 0),
       "#h\r\n" + kBody + "[key]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Marked(c.text, EntryMatchSpans(c.text, MatchRulesOf(c.job))), c.marked) << c.name;
  }
}

TEST(EntryMatchSpansTest, OverlongLinesAreMatchedInPiecesOf1023Bytes) {
  // A body line whose first 1023 bytes end in "ke": the "y" after them
  // begins the second piece, an other line, so neither the term across the
  // cut nor the one after it is a match.
  const std::string first_piece = kBody + "key" + std::string(1010, 'x') + "ke";
  // 8 + 3 + 1010 + 2 = 1023. With another length the cut would not fall between "ke" and "y", and
  // the test would no longer show what it is for.
  ASSERT_EQ(first_piece.size(), 1023u);
  // "y" and 7 spaces make 8 bytes, so this "key" stands where a body text would begin in the
  // second piece. It stays unmarked because of how the piece starts, not because it lies in the
  // first 8 bytes.
  const std::string line = first_piece + "y" + std::string(7, ' ') + "key";
  const std::string file = "#h\n" + line + "\n";
  const SearchJob job = Job("key", 1, 0, 0);

  // The viewer shows the pieces as lines of their own.
  testing::FakeFileSystem fs;
  fs.AddFile("/d/a.DIC", file);
  DicTable table;
  table.rows.resize(1);
  std::snprintf(table.rows[0].path, sizeof table.rows[0].path, "/d/a.DIC");
  const std::string shown = OpenViewerEntry(table, MakeEntryLocator(0, 0), fs).text;
  ASSERT_EQ(shown, "#h\r\n" + first_piece + "\r\ny" + std::string(7, ' ') + "key\r\n");
  // "y" begins the second piece: an other line, which ends the entry.
  EXPECT_EQ(Marked(shown, EntryMatchSpans(shown, MatchRulesOf(job))),
            "#h\r\n" + kBody + "[key]" + std::string(1010, 'x') + "ke\r\ny" + std::string(7, ' ') +
                "key\r\n");

  // A text that holds the long line whole is cut as the run cuts it.
  const std::string whole = "#h\r\n" + kBody + "key" + std::string(1012, 'x') + kBody + "key\r\n";
  // Here 8 + 3 + 1012 = 1023 bytes fill the first piece, and the second opens with 8 spaces of its
  // own. It therefore counts as a body line, unlike the piece that began with "y", and its "key"
  // is marked.
  EXPECT_EQ(Marked(whole, EntryMatchSpans(whole, MatchRulesOf(job))),
            "#h\r\n" + kBody + "[key]" + std::string(1012, 'x') + kBody + "[key]\r\n");
}

TEST(HeadwordMatchSpansTest, SuffixCutAndLinksOnly) {
  EXPECT_EQ(HeadwordMatchSpans("key (key)", MatchRulesOf(Job("key", 0, 0, 0))),
            (std::vector<MatchSpan>{{0, 3}}));
  EXPECT_TRUE(HeadwordMatchSpans("key", MatchRulesOf(Job("key", 1, 1, 0, true))).empty());
}

// Dfl follows from the list, so passing forms is what switches them on. The list is taken by value
// so that its strings can be moved into the job.
SearchJob ReadingsJob(const std::string& term, int fzy, int yom,
                      std::vector<std::string> forms = {}, bool links_only = false) {
  SearchJob job = Job(term, 0, 0, fzy, links_only);
  job.settings.Yom = yom;
  job.settings.Dfl = forms.empty() ? 0 : 1;
  for (std::string& f : forms) job.forms.push_back({std::move(f), "r"});
  return job;
}

TEST(MatchRulesTest, ReadingsAndFoldedFormsComeFromTheJob) {
  MatchRules rules = MatchRulesOf(ReadingsJob("k", 1, 1, {kGakkouHalfWidth, "ab"}));
  EXPECT_TRUE(rules.readings);
  EXPECT_EQ(rules.forms, (std::vector<std::string>{Key(kGakkouHalfWidth, true), "AB"}));
  // Only 1 counts; a links-only run matches link targets by the term alone.
  EXPECT_FALSE(MatchRulesOf(ReadingsJob("k", 0, 2)).readings);
  MatchRules links = MatchRulesOf(ReadingsJob("k", 0, 1, {"ab"}, true));
  EXPECT_FALSE(links.readings);
  EXPECT_TRUE(links.forms.empty());
}

TEST(HeadwordMatchSpansTest, ReadingsAndDictionaryForms) {
  const std::string gakkou = "\x8A\x77\x8D\x5A";  // 学校
  // A reading runs from the first " (" to the final ")", or to the end when that is absent. The
  // term may match anywhere within the head or the reading, a form only the whole of one. In "key
  // (a (b))" the reading is "a (b)": the last ")" is dropped and the inner pair kept.
  const struct {
    const char* name;
    std::string headword;
    SearchJob job;
    std::string marked;
  } cases[] = {
      {"the term in the reading", "key (kana)", ReadingsJob("ka", 0, 1), "key ([ka]na)"},
      {"and in the head", "kana (kana)", ReadingsJob("ka", 0, 1), "[ka]na ([ka]na)"},
      {"readings off", "key (kana)", ReadingsJob("ka", 0, 0), "key (kana)"},
      {"never across head and reading", "key (kana)", ReadingsJob("y (k", 0, 1), "key (kana)"},
      {"the final ) is not the reading's", "key (kana)", ReadingsJob("a)", 0, 1), "key (kana)"},
      {"no closing )", "key (kana", ReadingsJob("na", 0, 1), "key (ka[na]"},
      {"a ( inside the reading", "key (a (b))", ReadingsJob("(b", 0, 1), "key (a [(b]))"},
      {"no reading without ( ", "kana", ReadingsJob("ka", 0, 1), "[ka]na"},
      {"fuzzy in the reading", gakkou + " (" + kGakkouHiragana + ")",
       ReadingsJob(kGakkouHalfWidth, 1, 1), gakkou + " ([" + kGakkouHiragana + "])"},
      {"a head equal to a form, whole", "key (kana)", ReadingsJob("zz", 0, 0, {"key"}),
       "[key] (kana)"},
      {"a head that only holds a form", "keys (kana)", ReadingsJob("zz", 0, 1, {"key"}),
       "keys (kana)"},
      {"a reading equal to a form", "key (kana)", ReadingsJob("zz", 0, 1, {"kana"}),
       "key ([kana])"},
      {"a reading equal to a form, readings off", "key (kana)", ReadingsJob("zz", 0, 0, {"kana"}),
       "key (kana)"},
      {"a form folded like the head", kGakkouHiragana + " (x)",
       ReadingsJob("zz", 1, 0, {kGakkouKatakana}), "[" + kGakkouHiragana + "] (x)"},
      {"the term and a form together", "key (kana)", ReadingsJob("ke", 0, 1, {"kana"}),
       "[ke]y ([kana])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Marked(c.headword, HeadwordMatchSpans(c.headword, MatchRulesOf(c.job))), c.marked)
        << c.name;
  }
}

// A link target's reading is marked like a headword's, but by the term
// alone: no dictionary form marks a target.
TEST(EntryMatchSpansTest, ReadingsOfLinkTargetsAndFormsOnTheHeadwordLineOnly) {
  const std::string text =
      "#key (kana)\r\n" + kBody + "kana\r\n" + kBody + kStar + "kana (kana)\r\n";
  SearchJob job = ReadingsJob("an", 0, 1, {"kana"});
  job.settings.Txt = 0;
  job.settings.Lnk = 1;
  // In "#key (kana)" the form covers bytes 6 to 10 and the term 7 to 9, which join into one mark.
  // The link target has "kana" as head and as reading, yet only "an" is marked there.
  EXPECT_EQ(Marked(text, EntryMatchSpans(text, MatchRulesOf(job))),
            "#key ([kana])\r\n" + kBody + "kana\r\n" + kBody + kStar + "k[an]a (k[an]a)\r\n");
  // Forms need Dfl 1.
  job.settings.Dfl = 0;
  // job.forms is still filled here, so this shows that MatchRulesOf goes by Dfl and not by whether
  // the list is empty.
  EXPECT_EQ(Marked(text, EntryMatchSpans(text, MatchRulesOf(job))),
            "#key (k[an]a)\r\n" + kBody + "kana\r\n" + kBody + kStar + "k[an]a (k[an]a)\r\n");
}

}  // namespace
}  // namespace zek
