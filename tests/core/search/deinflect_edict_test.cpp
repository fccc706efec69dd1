// The inflection rules held to real words: each inflected form must give its
// dictionary form, and that form must be a headword (or a headword's
// reading) of the EDICT part of the benchmark corpus. The headword lines come
// from the corpus builder's own conversion, written by edict_headwords.py to
// the file ZEK_EDICT_HEADWORDS names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_set>

#include "core/search/deinflect.h"
#include "platform/cp932.h"

namespace zek {
namespace {

struct Pair {
  const char* term;
  const char* form;
};

const Pair kGives[] = {
    // Godan verbs of every ending, 行く, kana spellings.
    {"買った", "買う"},
    {"会って", "会う"},
    {"待った", "待つ"},
    {"持って", "持つ"},
    {"帰った", "帰る"},
    {"走って", "走る"},
    {"書いた", "書く"},
    {"歩いて", "歩く"},
    {"泳いだ", "泳ぐ"},
    {"急いで", "急ぐ"},
    {"話した", "話す"},
    {"出して", "出す"},
    {"死んだ", "死ぬ"},
    {"死んで", "死ぬ"},
    {"遊んだ", "遊ぶ"},
    {"呼んで", "呼ぶ"},
    {"読んだ", "読む"},
    {"飲んで", "飲む"},
    {"行った", "行く"},
    {"行って", "行く"},
    {"いった", "いく"},
    {"いって", "いく"},
    {"かった", "かう"},
    {"よんだ", "よむ"},
    {"かいた", "かく"},
    // Ichidan verbs.
    {"食べた", "食べる"},
    {"見て", "見る"},
    {"起きた", "起きる"},
    {"たべた", "たべる"},
    {"みて", "みる"},
    // する and 来る, kanji and kana.
    {"した", "する"},
    {"して", "する"},
    {"来た", "来る"},
    {"来て", "来る"},
    {"きた", "くる"},
    {"きて", "くる"},
    {"来ない", "来る"},
    {"こない", "くる"},
    {"しない", "する"},
    {"勉強したい", "勉強"},
    // Noun + する and できる: the noun is the headword.
    {"勉強しました", "勉強"},
    {"勉強しています", "勉強"},
    {"勉強している", "勉強"},
    {"運転できる", "運転"},
    {"運転できない", "運転"},
    {"結婚した", "結婚"},
    {"料理する", "料理"},
    {"べんきょうした", "べんきょう"},
    // i-adjectives.
    {"高く", "高い"},
    {"高くない", "高い"},
    {"高かった", "高い"},
    {"高くて", "高い"},
    {"高ければ", "高い"},
    {"高さ", "高い"},
    {"高そう", "高い"},
    {"高すぎる", "高い"},
    {"たかくない", "たかい"},
    {"おいしかった", "おいしい"},
    {"寒くて", "寒い"},
    {"長さ", "長い"},
    {"早く", "早い"},
    // ます forms.
    {"食べます", "食べる"},
    {"食べません", "食べる"},
    {"食べました", "食べる"},
    {"食べませんでした", "食べる"},
    {"食べましょう", "食べる"},
    {"書きます", "書く"},
    {"行きます", "行く"},
    {"行きました", "行く"},
    {"読みません", "読む"},
    {"飲みましょう", "飲む"},
    {"話しました", "話す"},
    {"来ます", "来る"},
    {"きます", "くる"},
    {"来ました", "来る"},
    {"します", "する"},
    {"しました", "する"},
    {"たべました", "たべる"},
    {"のみます", "のむ"},
    // The ます stem and what follows it.
    {"食べながら", "食べる"},
    {"歩きながら", "歩く"},
    {"食べすぎる", "食べる"},
    {"飲みすぎる", "飲む"},
    {"読みやすい", "読む"},
    {"分かりやすい", "分かる"},
    {"読みにくい", "読む"},
    {"食べなさい", "食べる"},
    {"書きなさい", "書く"},
    {"降りそう", "降りる"},
    // Negatives.
    {"読まない", "読む"},
    {"書かない", "書く"},
    {"買わない", "買う"},
    {"待たない", "待つ"},
    {"泳がない", "泳ぐ"},
    {"話さない", "話す"},
    {"死なない", "死ぬ"},
    {"遊ばない", "遊ぶ"},
    {"帰らない", "帰る"},
    {"食べない", "食べる"},
    {"読まなかった", "読む"},
    {"食べなかった", "食べる"},
    {"読まなくて", "読む"},
    {"食べなくて", "食べる"},
    {"読まず", "読む"},
    {"食べず", "食べる"},
    {"知らぬ", "知る"},
    {"せず", "する"},
    {"よまない", "よむ"},
    // Auxiliaries on the て form.
    {"食べている", "食べる"},
    {"読んでいる", "読む"},
    {"食べてる", "食べる"},
    {"読んでる", "読む"},
    {"食べていた", "食べる"},
    {"食べてた", "食べる"},
    {"書いておく", "書く"},
    {"書いとく", "書く"},
    {"読んどく", "読む"},
    {"食べてしまう", "食べる"},
    {"忘れてしまった", "忘れる"},
    {"食べちゃう", "食べる"},
    {"飲んじゃう", "飲む"},
    {"食べちゃった", "食べる"},
    {"食べてみる", "食べる"},
    {"書いてくれる", "書く"},
    {"読んでもらう", "読む"},
    {"書いてある", "書く"},
    {"読んでください", "読む"},
    {"食べないでください", "食べる"},
    {"待っている", "待つ"},
    // たい.
    {"食べたい", "食べる"},
    {"行きたい", "行く"},
    {"食べたくない", "食べる"},
    {"食べたかった", "食べる"},
    {"たべたい", "たべる"},
    // Potential.
    {"書ける", "書く"},
    {"読める", "読む"},
    {"話せる", "話す"},
    {"泳げる", "泳ぐ"},
    {"待てる", "待つ"},
    {"飲める", "飲む"},
    {"遊べる", "遊ぶ"},
    {"買える", "買う"},
    {"帰れる", "帰る"},
    {"食べられる", "食べる"},
    {"来られる", "来る"},
    {"こられる", "くる"},
    {"食べれる", "食べる"},
    {"書けない", "書く"},
    // Passive.
    {"書かれる", "書く"},
    {"読まれる", "読む"},
    {"言われる", "言う"},
    {"勉強される", "勉強"},
    // Causative.
    {"読ませる", "読む"},
    {"書かせる", "書く"},
    {"食べさせる", "食べる"},
    {"待たす", "待つ"},
    {"来させる", "来る"},
    {"こさせる", "くる"},
    {"勉強させる", "勉強"},
    // Causative-passive, long and short.
    {"読ませられる", "読む"},
    {"食べさせられる", "食べる"},
    {"待たされる", "待つ"},
    {"飲まされる", "飲む"},
    // Volitional.
    {"書こう", "書く"},
    {"読もう", "読む"},
    {"買おう", "買う"},
    {"待とう", "待つ"},
    {"泳ごう", "泳ぐ"},
    {"話そう", "話す"},
    {"遊ぼう", "遊ぶ"},
    {"帰ろう", "帰る"},
    {"食べよう", "食べる"},
    {"しよう", "する"},
    {"来よう", "来る"},
    {"こよう", "くる"},
    // Imperative.
    {"書け", "書く"},
    {"読め", "読む"},
    {"食べろ", "食べる"},
    {"しろ", "する"},
    {"来い", "来る"},
    {"こい", "くる"},
    // ば conditional.
    {"書けば", "書く"},
    {"読めば", "読む"},
    {"買えば", "買う"},
    {"食べれば", "食べる"},
    {"すれば", "する"},
    {"来れば", "来る"},
    {"くれば", "くる"},
    // たら and たり.
    {"食べたら", "食べる"},
    {"読んだら", "読む"},
    {"行ったら", "行く"},
    {"高かったら", "高い"},
    {"食べたり", "食べる"},
    {"読んだり", "読む"},
    // Chains of three and more.
    {"食べさせられた", "食べる"},
    {"読まなかった", "読む"},
    {"勉強させられていました", "勉強"},
    {"書かせられなかった", "書く"},
    {"食べていました", "食べる"},
    {"読んでしまいました", "読む"},
    {"食べたくなかった", "食べる"},
    {"行かなければ", "行く"},
    {"来させられました", "来る"},
    // A bare ます stem.
    {"読み", "読む"},
    {"休み", "休む"},
};

// Headwords all, that these terms must not give: a stem, a kanji spelling
// from kana (and the other way round), a class the ending does not have.
const Pair kNever[] = {
    {"見た", "見"},     {"来ます", "来"},   {"行きます", "行き"}, {"した", "し"},
    {"高かった", "高"}, {"食べた", "食"},   {"着て", "着く"},     {"きた", "来る"},
    {"来た", "くる"},   {"こない", "来る"}, {"来ない", "くる"},   {"降りる", "降る"},
    {"出来る", "出来"}, {"寝た", "寝"},
};

class DeinflectEdictTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("ZEK_EDICT_HEADWORDS");
    if (path == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    static const std::string kOpen = " (";
    while (std::getline(in, line)) {
      std::size_t open = line.find(kOpen);
      if (open == std::string::npos) {
        words_.insert(line);
        continue;
      }
      words_.insert(line.substr(0, open));
      std::string reading = line.substr(open + kOpen.size());
      if (reading.ends_with(')')) reading.pop_back();
      words_.insert(reading);
    }
  }

  void SetUp() override {
    if (words_.empty()) GTEST_SKIP() << "ZEK_EDICT_HEADWORDS names no headword list";
  }

  static std::string Sjis(const char* utf8) {
    Cp932Result r = Utf8ToCp932(utf8);
    EXPECT_EQ(r.status, Cp932Status::kOk) << utf8;
    return r.bytes;
  }

  static bool Gives(const Pair& p) {
    std::string form = Sjis(p.form);
    for (const DictionaryForm& f : Deinflect(Sjis(p.term))) {
      if (f.form == form) return true;
    }
    return false;
  }

  static inline std::unordered_set<std::string> words_;
};

TEST_F(DeinflectEdictTest, InflectedFormsGiveTheirHeadword) {
  ASSERT_GT(words_.size(), 100000u);
  for (const Pair& p : kGives) {
    EXPECT_TRUE(words_.contains(Sjis(p.form))) << p.form << " is no EDICT headword";
    EXPECT_TRUE(Gives(p)) << p.term << " does not give " << p.form;
  }
}

TEST_F(DeinflectEdictTest, TermsDoNotGiveOtherHeadwords) {
  for (const Pair& p : kNever) {
    EXPECT_TRUE(words_.contains(Sjis(p.form))) << p.form << " is no EDICT headword";
    EXPECT_FALSE(Gives(p)) << p.term << " gives " << p.form;
  }
}

}  // namespace
}  // namespace zek
