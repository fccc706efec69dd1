#include "core/search/deinflect.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace zek {
namespace {

// The cases are written in UTF-8 and held to the engine in code page 932
// through the platform's converter, not the engine's own.
std::string Sjis(std::string_view utf8) {
  Cp932Result r = Utf8ToCp932(utf8);
  EXPECT_EQ(r.status, Cp932Status::kOk) << utf8;
  return r.bytes;
}

// The candidates of `term` (UTF-8) as FORM -> RULES in UTF-8, checking on the
// way that each is given once and never as the term itself.
std::vector<std::pair<std::string, std::string>> Forms(std::string_view term) {
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> forms;
  for (const DictionaryForm& f : Deinflect(Sjis(term))) {
    std::string form = Cp932ToUtf8(f.form);
    EXPECT_TRUE(forms.insert(form).second) << term << " gives " << form << " twice";
    EXPECT_NE(form, term);
    out.emplace_back(form, Cp932ToUtf8(f.rules));
  }
  return out;
}

std::string RulesOf(std::string_view term, std::string_view form) {
  for (const auto& [f, rules] : Forms(term)) {
    if (f == form) return rules;
  }
  return "(none)";
}

struct Case {
  const char* term;
  const char* form;
  const char* rules;
};

// Every kind of rule, each with its chain's names.
const Case kCases[] = {
    // Godan verbs of every ending; 行く's own past and て form.
    {"買った", "買う", "た"},
    {"待って", "待つ", "て"},
    {"帰った", "帰る", "た"},
    {"書いた", "書く", "た"},
    {"泳いで", "泳ぐ", "て"},
    {"話した", "話す", "た"},
    {"死んだ", "死ぬ", "た"},
    {"遊んで", "遊ぶ", "て"},
    {"読んだ", "読む", "た"},
    {"行った", "行く", "た"},
    {"いって", "いく", "て"},
    {"読み", "読む", "連用"},
    // Ichidan, する and 来る in kanji and kana.
    {"食べた", "食べる", "た"},
    {"見て", "見る", "て"},
    {"した", "する", "た"},
    {"した", "す", "た"},
    {"来た", "来る", "た"},
    {"きて", "くる", "て"},
    {"こない", "くる", "ない"},
    {"来ない", "来る", "ない"},
    // Noun + する and できる: the verb and the noun a dictionary lists it under.
    {"勉強しました", "勉強する", "ます・た"},
    {"勉強しました", "勉強", "する・ます・た"},
    {"運転できる", "運転する", "可能"},
    {"運転できる", "運転", "する・可能"},
    // i-adjectives.
    {"高く", "高い", "連用"},
    {"高くない", "高い", "ない"},
    {"高かった", "高い", "た"},
    {"高くて", "高い", "て"},
    {"高ければ", "高い", "ば"},
    {"高さ", "高い", "さ"},
    {"高そう", "高い", "そう"},
    {"高すぎる", "高い", "すぎる"},
    // ます and its forms.
    {"食べます", "食べる", "ます"},
    {"書きません", "書く", "ます・ない"},
    {"食べました", "食べる", "ます・た"},
    {"来ませんでした", "来る", "ます・ない・た"},
    {"しましょう", "する", "ます・意志"},
    // What follows the ます stem.
    {"食べながら", "食べる", "ながら"},
    {"飲みすぎる", "飲む", "すぎる"},
    {"読みやすい", "読む", "やすい"},
    {"読みにくい", "読む", "にくい"},
    {"書きなさい", "書く", "なさい"},
    {"降りそう", "降りる", "そう"},
    // Negatives.
    {"読まない", "読む", "ない"},
    {"買わなかった", "買う", "ない・た"},
    {"食べなくて", "食べる", "ない・て"},
    {"読まず", "読む", "ず"},
    {"知らぬ", "知る", "ぬ"},
    {"せず", "する", "ず"},
    // Auxiliaries on the て form.
    {"食べている", "食べる", "ている"},
    {"読んでいる", "読む", "ている"},
    {"食べてる", "食べる", "てる"},
    {"食べていた", "食べる", "ている・た"},
    {"食べてた", "食べる", "てる・た"},
    {"書いておく", "書く", "ておく"},
    {"書いとく", "書く", "とく"},
    {"読んどく", "読む", "とく"},
    {"食べてしまう", "食べる", "てしまう"},
    {"食べちゃう", "食べる", "ちゃう"},
    {"飲んじゃった", "飲む", "ちゃう・た"},
    {"食べてみる", "食べる", "てみる"},
    {"書いてくれる", "書く", "てくれる"},
    {"読んでもらう", "読む", "てもらう"},
    {"書いてある", "書く", "てある"},
    {"読んでください", "読む", "てください"},
    {"食べないでください", "食べる", "ないで・てください"},
    {"心配しないで", "心配", "する・ないで"},
    // たい.
    {"食べたい", "食べる", "たい"},
    {"食べたくない", "食べる", "たい・ない"},
    {"行きたかった", "行く", "たい・た"},
    // Potential, passive, causative, causative-passive long and short.
    {"書ける", "書く", "可能"},
    {"食べれる", "食べる", "可能"},
    {"書けない", "書く", "可能・ない"},
    {"食べられる", "食べる", "受身"},
    {"こられる", "くる", "受身"},
    {"書かれる", "書く", "受身"},
    {"勉強される", "勉強する", "受身"},
    {"読ませる", "読む", "使役"},
    {"食べさせる", "食べる", "使役"},
    {"待たす", "待つ", "使役"},
    {"来させる", "来る", "使役"},
    {"勉強させる", "勉強する", "使役"},
    {"読ませられる", "読む", "使役・受身"},
    {"待たされる", "待つ", "使役・受身"},
    // Volitional, imperative, ば and たら.
    {"書こう", "書く", "意志"},
    {"食べよう", "食べる", "意志"},
    {"こよう", "くる", "意志"},
    {"書け", "書く", "命令"},
    {"食べろ", "食べる", "命令"},
    {"しろ", "する", "命令"},
    {"来い", "来る", "命令"},
    {"読めば", "読む", "ば"},
    {"食べれば", "食べる", "ば"},
    {"くれば", "くる", "ば"},
    {"食べたら", "食べる", "たら"},
    {"読んだら", "読む", "たら"},
    {"高かったら", "高い", "たら"},
    {"食べたり", "食べる", "たり"},
    // Chains of three and more.
    {"食べさせられた", "食べる", "使役・受身・た"},
    {"書かせられなかった", "書く", "使役・受身・ない・た"},
    {"勉強しています", "勉強する", "ている・ます"},
    {"勉強させられていました", "勉強", "する・使役・受身・ている・ます・た"},
};

TEST(DeinflectTest, GivesEachFormWithItsChain) {
  for (const Case& c : kCases) {
    EXPECT_EQ(RulesOf(c.term, c.form), c.rules) << c.term << " -> " << c.form;
  }
}

// Forms a looser table would make: each needs an ending the class before it
// does not have, or a stem taken for a word.
TEST(DeinflectTest, MakesNoFormThatNoClassAllows) {
  const Case kNever[] = {
      {"食べますた", "食べる", ""},                          // た does not follow ます
      {"高いない", "高い", ""},                              // an adjective takes くない
      {"読むます", "読む", ""},                              // ます takes the stem, not the verb
      {"きない", "くる", ""},                                // くる's 未然形 is こ
      {"食べせる", "食べる", ""},                            // せる is the godan causative
      {"書いて", "書つ", ""},                                // いて comes from く alone
      {"読んで", "読う", ""},                                // んで from ぬ, ぶ, む
      {"きた", "来る", ""},                                  // kana stays kana
      {"来た", "くる", ""},         {"食べて", "食べ", ""},  // a stem is no dictionary form
      {"食べない", "食べ", ""},     {"食べる", "食べ", ""},
      {"見る", "見るる", ""},  // the term itself is no stem
  };
  for (const Case& c : kNever) {
    EXPECT_EQ(RulesOf(c.term, c.form), "(none)") << c.term << " -> " << c.form;
  }
  EXPECT_TRUE(Forms("").empty());
  EXPECT_TRUE(Forms("辞書").empty());
  EXPECT_TRUE(Forms("abc").empty());
}

TEST(DeinflectTest, ShortChainsComeFirst) {
  // 食べました is also, by the grammar, the た form of an ichidan 食べましる
  // or a godan 食べます (one rule each); 食べる takes three (ました, ます and
  // the stem's).
  auto forms = Forms("食べました");
  std::size_t eat = 0;
  while (eat < forms.size() && forms[eat].first != "食べる") ++eat;
  ASSERT_LT(eat, forms.size());
  EXPECT_EQ(forms[0].second, "た");
  for (std::size_t i = eat; i < forms.size(); ++i) {
    EXPECT_NE(forms[i].second, "た") << forms[i].first;
  }
}

// Endings that the term's bytes end with, but not where a character starts.
TEST(DeinflectTest, MatchesEndingsOnlyWhereACharacterStarts) {
  // モ is 83 82 and ｽ is BD: the last two bytes are those of た (82 BD).
  EXPECT_TRUE(Deinflect("\x83\x82\xBD").empty());
  // モ, ﾈ (C8), い: the last four bytes are those of ない (82 C8 82 A2), so
  // whatever comes keeps モﾈ whole.
  auto forms = Deinflect("\x83\x82\xC8\x82\xA2");
  EXPECT_FALSE(forms.empty());  // い is an ending here
  for (const DictionaryForm& f : forms) {
    EXPECT_TRUE(f.form.starts_with("\x83\x82\xC8")) << Cp932ToUtf8(f.form);
  }
  // The same モ before a real た is walked over, not mistaken.
  EXPECT_EQ(RulesOf("モた", "モる"), "た");
  // 能 has the trail byte 5C.
  EXPECT_EQ(RulesOf("可能だった", "可能だう"), "た");
}

TEST(DeinflectTest, NeverGivesMoreThanTheLimitNorMalformedText) {
  // Terms strung from the table's own endings, the most ambiguous there are.
  const char* pieces[] = {"て",   "た",     "って", "んで", "して", "いる", "る",     "れ",
                          "られ", "させ",   "せ",   "ます", "まし", "ない", "なかっ", "く",
                          "かっ", "ちゃっ", "い",   "さ",   "ば",   "そう", "よう",   "来"};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(1, 8);
  std::size_t most = 0;
  for (int i = 0; i < 500; ++i) {
    std::string term;
    for (int n = count(random); n > 0; --n) term += pieces[piece(random)];
    auto forms = Forms(term);
    most = std::max(most, forms.size());
    ASSERT_LE(forms.size(), kMaxDictionaryForms) << term;
    for (const auto& [form, rules] : forms) {
      EXPECT_EQ(form.find("\uFFFD"), std::string::npos) << term;
      EXPECT_FALSE(rules.empty()) << term << " -> " << form;
    }
  }
  EXPECT_GT(most, 8u);  // the pieces did chain
}

}  // namespace
}  // namespace zek
