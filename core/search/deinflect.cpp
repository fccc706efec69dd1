#include "core/search/deinflect.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text/kana_to_cp932.h"
#include "core/text/sjis.h"

namespace zek {
namespace {

// Word classes, as bits: what a form conjugates as. A rule applies to a form
// only when the form may be of the class the rule's ending belongs to, and
// gives a form of the class it names; a chain no class allows is never made.
using Classes = std::uint32_t;
// What a dictionary lists.
constexpr Classes kIchidan = 1u << 0;  // 食べる
constexpr Classes kGodan = 1u << 1;    // 書く, 読む, 行く
constexpr Classes kSuru = 1u << 2;     // する, 勉強する
constexpr Classes kKuru = 1u << 3;     // 来る, くる
constexpr Classes kAdjective = 1u << 4;  // 高い, and what conjugates like it: ない, たい
constexpr Classes kNoun = 1u << 5;       // 勉強, before する
// The forms between: an ending takes them, another rule gives them.
constexpr Classes kFinal = 1u << 6;     // nothing is made from it: only the term is one
constexpr Classes kStem = 1u << 7;      // 連用形, the ます stem: 食べ, 書き
constexpr Classes kTeForm = 1u << 8;    // 食べて, under ている and the like
constexpr Classes kTaForm = 1u << 9;    // 食べた, under たら and たり
constexpr Classes kMasu = 1u << 10;     // 食べます, under ました, ません, ましょう
constexpr Classes kMasen = 1u << 11;    // 食べません, under ませんでした
constexpr Classes kIchidanA = 1u << 12;  // 未然形 of an ichidan verb: 食べ(ない)
constexpr Classes kGodanA = 1u << 13;    // 未然形 of a godan verb: 書か(ない)
constexpr Classes kKuruA = 1u << 14;     // 未然形 of 来る: 来(ない), こ(ない)

constexpr Classes kVerbA = kIchidanA | kGodanA | kKuruA;
constexpr Classes kDictionary = kIchidan | kGodan | kSuru | kKuru | kAdjective | kNoun;
// The term itself may be any form a reader meets.
constexpr Classes kTermClasses = kFinal | kIchidan | kGodan | kSuru | kKuru | kAdjective | kStem;

// One rule: a form of class `before` ending in `in` comes from the form that
// ends in `out` instead, of class `after`. A step only restores the stem or
// form another rule's ending asked for, so its name is shown only when the
// term itself ends in it: 食べました is "ます・た", not "連用・ます・た".
struct Rule {
  const char8_t* in;
  const char8_t* out;
  Classes before;
  Classes after;
  const char8_t* name;
  bool step = false;
};

constexpr bool kStep = true;

// The grammar's rules. Endings and names are UTF-8 here and code page 932 once
// converted (Rules()).
constexpr Rule kRules[] = {
    // 連用形 (the ます stem) back to the verb.
    {u8"", u8"る", kStem, kIchidan, u8"連用", kStep},
    {u8"い", u8"う", kStem, kGodan, u8"連用", kStep},
    {u8"き", u8"く", kStem, kGodan, u8"連用", kStep},
    {u8"ぎ", u8"ぐ", kStem, kGodan, u8"連用", kStep},
    {u8"し", u8"す", kStem, kGodan, u8"連用", kStep},
    {u8"ち", u8"つ", kStem, kGodan, u8"連用", kStep},
    {u8"に", u8"ぬ", kStem, kGodan, u8"連用", kStep},
    {u8"び", u8"ぶ", kStem, kGodan, u8"連用", kStep},
    {u8"み", u8"む", kStem, kGodan, u8"連用", kStep},
    {u8"り", u8"る", kStem, kGodan, u8"連用", kStep},
    {u8"し", u8"する", kStem, kSuru, u8"連用", kStep},
    {u8"来", u8"来る", kStem, kKuru, u8"連用", kStep},
    {u8"き", u8"くる", kStem, kKuru, u8"連用", kStep},

    // 未然形 (before ない, ず, the passive and the causative) back to the verb.
    {u8"", u8"る", kIchidanA, kIchidan, u8"未然", kStep},
    {u8"か", u8"く", kGodanA, kGodan, u8"未然", kStep},
    {u8"が", u8"ぐ", kGodanA, kGodan, u8"未然", kStep},
    {u8"さ", u8"す", kGodanA, kGodan, u8"未然", kStep},
    {u8"た", u8"つ", kGodanA, kGodan, u8"未然", kStep},
    {u8"な", u8"ぬ", kGodanA, kGodan, u8"未然", kStep},
    {u8"ば", u8"ぶ", kGodanA, kGodan, u8"未然", kStep},
    {u8"ま", u8"む", kGodanA, kGodan, u8"未然", kStep},
    {u8"ら", u8"る", kGodanA, kGodan, u8"未然", kStep},
    {u8"わ", u8"う", kGodanA, kGodan, u8"未然", kStep},
    {u8"来", u8"来る", kKuruA, kKuru, u8"未然", kStep},
    {u8"こ", u8"くる", kKuruA, kKuru, u8"未然", kStep},

    // て form.
    {u8"て", u8"る", kFinal | kTeForm, kIchidan, u8"て", kStep},
    {u8"いて", u8"く", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"いで", u8"ぐ", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"して", u8"す", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"って", u8"う", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"って", u8"つ", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"って", u8"る", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"んで", u8"ぬ", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"んで", u8"ぶ", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"んで", u8"む", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"行って", u8"行く", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"いって", u8"いく", kFinal | kTeForm, kGodan, u8"て", kStep},
    {u8"して", u8"する", kFinal | kTeForm, kSuru, u8"て", kStep},
    {u8"来て", u8"来る", kFinal | kTeForm, kKuru, u8"て", kStep},
    {u8"きて", u8"くる", kFinal | kTeForm, kKuru, u8"て", kStep},
    {u8"くて", u8"い", kFinal, kAdjective, u8"て"},

    // た form.
    {u8"た", u8"る", kFinal | kTaForm, kIchidan, u8"た", kStep},
    {u8"いた", u8"く", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"いだ", u8"ぐ", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"した", u8"す", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"った", u8"う", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"った", u8"つ", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"った", u8"る", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"んだ", u8"ぬ", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"んだ", u8"ぶ", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"んだ", u8"む", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"行った", u8"行く", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"いった", u8"いく", kFinal | kTaForm, kGodan, u8"た", kStep},
    {u8"した", u8"する", kFinal | kTaForm, kSuru, u8"た", kStep},
    {u8"来た", u8"来る", kFinal | kTaForm, kKuru, u8"た", kStep},
    {u8"きた", u8"くる", kFinal | kTaForm, kKuru, u8"た", kStep},
    {u8"かった", u8"い", kFinal | kTaForm, kAdjective, u8"た", kStep},
    {u8"たら", u8"た", kFinal, kTaForm, u8"たら"},
    {u8"だら", u8"だ", kFinal, kTaForm, u8"たら"},
    {u8"たり", u8"た", kFinal, kTaForm, u8"たり"},
    {u8"だり", u8"だ", kFinal, kTaForm, u8"たり"},

    // ば conditional.
    {u8"れば", u8"る", kFinal, kIchidan | kGodan, u8"ば"},
    {u8"えば", u8"う", kFinal, kGodan, u8"ば"},
    {u8"けば", u8"く", kFinal, kGodan, u8"ば"},
    {u8"げば", u8"ぐ", kFinal, kGodan, u8"ば"},
    {u8"せば", u8"す", kFinal, kGodan, u8"ば"},
    {u8"てば", u8"つ", kFinal, kGodan, u8"ば"},
    {u8"ねば", u8"ぬ", kFinal, kGodan, u8"ば"},
    {u8"べば", u8"ぶ", kFinal, kGodan, u8"ば"},
    {u8"めば", u8"む", kFinal, kGodan, u8"ば"},
    {u8"すれば", u8"する", kFinal, kSuru, u8"ば"},
    {u8"来れば", u8"来る", kFinal, kKuru, u8"ば"},
    {u8"くれば", u8"くる", kFinal, kKuru, u8"ば"},
    {u8"ければ", u8"い", kFinal, kAdjective, u8"ば"},

    // ます and its own forms.
    {u8"ます", u8"", kFinal | kMasu, kStem, u8"ます"},
    {u8"ました", u8"ます", kFinal | kTaForm, kMasu, u8"た"},
    {u8"ません", u8"ます", kFinal | kMasen, kMasu, u8"ない"},
    {u8"ませんでした", u8"ません", kFinal, kMasen, u8"た"},
    {u8"ましょう", u8"ます", kFinal, kMasu, u8"意志"},
    {u8"まして", u8"ます", kFinal, kMasu, u8"て"},

    // What follows the ます stem.
    {u8"ながら", u8"", kFinal, kStem, u8"ながら"},
    {u8"すぎる", u8"", kIchidan, kStem, u8"すぎる"},
    {u8"やすい", u8"", kAdjective, kStem, u8"やすい"},
    {u8"にくい", u8"", kAdjective, kStem, u8"にくい"},
    {u8"なさい", u8"", kFinal, kStem, u8"なさい"},
    {u8"たい", u8"", kAdjective, kStem, u8"たい"},
    {u8"そう", u8"", kFinal, kStem, u8"そう"},

    // Negatives, on the 未然形; する has its own.
    {u8"ない", u8"", kAdjective, kVerbA, u8"ない"},
    {u8"ず", u8"", kFinal, kVerbA, u8"ず"},
    {u8"ぬ", u8"", kFinal, kVerbA, u8"ぬ"},
    {u8"しない", u8"する", kAdjective, kSuru, u8"ない"},
    {u8"せず", u8"する", kFinal, kSuru, u8"ず"},
    {u8"せぬ", u8"する", kFinal, kSuru, u8"ぬ"},

    // Passive; for an ichidan verb and 来る the same ending is the potential.
    {u8"れる", u8"", kIchidan, kGodanA, u8"受身"},
    {u8"られる", u8"", kIchidan, kIchidanA | kKuruA, u8"受身"},
    {u8"される", u8"する", kIchidan, kSuru, u8"受身"},

    // Potential: a godan verb's え row; the shortened れる of the others.
    {u8"える", u8"う", kIchidan, kGodan, u8"可能"},
    {u8"ける", u8"く", kIchidan, kGodan, u8"可能"},
    {u8"げる", u8"ぐ", kIchidan, kGodan, u8"可能"},
    {u8"せる", u8"す", kIchidan, kGodan, u8"可能"},
    {u8"てる", u8"つ", kIchidan, kGodan, u8"可能"},
    {u8"ねる", u8"ぬ", kIchidan, kGodan, u8"可能"},
    {u8"べる", u8"ぶ", kIchidan, kGodan, u8"可能"},
    {u8"める", u8"む", kIchidan, kGodan, u8"可能"},
    {u8"れる", u8"る", kIchidan, kIchidan | kGodan | kKuru, u8"可能"},
    {u8"できる", u8"する", kIchidan, kSuru, u8"可能"},

    // Causative, long and (godan) short: 読ませる, 待たす.
    {u8"せる", u8"", kIchidan, kGodanA, u8"使役"},
    {u8"させる", u8"", kIchidan, kIchidanA | kKuruA, u8"使役"},
    {u8"させる", u8"する", kIchidan, kSuru, u8"使役"},
    {u8"す", u8"", kGodan, kGodanA, u8"使役"},

    // Volitional.
    {u8"よう", u8"る", kFinal, kIchidan, u8"意志"},
    {u8"おう", u8"う", kFinal, kGodan, u8"意志"},
    {u8"こう", u8"く", kFinal, kGodan, u8"意志"},
    {u8"ごう", u8"ぐ", kFinal, kGodan, u8"意志"},
    {u8"そう", u8"す", kFinal, kGodan, u8"意志"},
    {u8"とう", u8"つ", kFinal, kGodan, u8"意志"},
    {u8"のう", u8"ぬ", kFinal, kGodan, u8"意志"},
    {u8"ぼう", u8"ぶ", kFinal, kGodan, u8"意志"},
    {u8"もう", u8"む", kFinal, kGodan, u8"意志"},
    {u8"ろう", u8"る", kFinal, kGodan, u8"意志"},
    {u8"しよう", u8"する", kFinal, kSuru, u8"意志"},
    {u8"来よう", u8"来る", kFinal, kKuru, u8"意志"},
    {u8"こよう", u8"くる", kFinal, kKuru, u8"意志"},

    // Imperative.
    {u8"ろ", u8"る", kFinal, kIchidan, u8"命令"},
    {u8"よ", u8"る", kFinal, kIchidan, u8"命令"},
    {u8"え", u8"う", kFinal, kGodan, u8"命令"},
    {u8"け", u8"く", kFinal, kGodan, u8"命令"},
    {u8"げ", u8"ぐ", kFinal, kGodan, u8"命令"},
    {u8"せ", u8"す", kFinal, kGodan, u8"命令"},
    {u8"て", u8"つ", kFinal, kGodan, u8"命令"},
    {u8"ね", u8"ぬ", kFinal, kGodan, u8"命令"},
    {u8"べ", u8"ぶ", kFinal, kGodan, u8"命令"},
    {u8"め", u8"む", kFinal, kGodan, u8"命令"},
    {u8"れ", u8"る", kFinal, kGodan, u8"命令"},
    {u8"しろ", u8"する", kFinal, kSuru, u8"命令"},
    {u8"せよ", u8"する", kFinal, kSuru, u8"命令"},
    {u8"来い", u8"来る", kFinal, kKuru, u8"命令"},
    {u8"こい", u8"くる", kFinal, kKuru, u8"命令"},

    // Auxiliaries on the て form (で after a voiced ending).
    {u8"ている", u8"て", kIchidan, kTeForm, u8"ている"},
    {u8"でいる", u8"で", kIchidan, kTeForm, u8"ている"},
    {u8"てる", u8"て", kIchidan, kTeForm, u8"てる"},
    {u8"でる", u8"で", kIchidan, kTeForm, u8"てる"},
    {u8"ておく", u8"て", kGodan, kTeForm, u8"ておく"},
    {u8"でおく", u8"で", kGodan, kTeForm, u8"ておく"},
    {u8"とく", u8"て", kGodan, kTeForm, u8"とく"},
    {u8"どく", u8"で", kGodan, kTeForm, u8"とく"},
    {u8"てしまう", u8"て", kGodan, kTeForm, u8"てしまう"},
    {u8"でしまう", u8"で", kGodan, kTeForm, u8"てしまう"},
    {u8"ちゃう", u8"て", kGodan, kTeForm, u8"ちゃう"},
    {u8"じゃう", u8"で", kGodan, kTeForm, u8"ちゃう"},
    {u8"てみる", u8"て", kIchidan, kTeForm, u8"てみる"},
    {u8"でみる", u8"で", kIchidan, kTeForm, u8"てみる"},
    {u8"てくれる", u8"て", kIchidan, kTeForm, u8"てくれる"},
    {u8"でくれる", u8"で", kIchidan, kTeForm, u8"てくれる"},
    {u8"てもらう", u8"て", kGodan, kTeForm, u8"てもらう"},
    {u8"でもらう", u8"で", kGodan, kTeForm, u8"てもらう"},
    {u8"てある", u8"て", kGodan, kTeForm, u8"てある"},
    {u8"である", u8"で", kGodan, kTeForm, u8"てある"},

    // i-adjectives (their た, て and ば forms stand above).
    {u8"く", u8"い", kFinal, kAdjective, u8"連用"},
    {u8"くない", u8"い", kAdjective, kAdjective, u8"ない"},
    {u8"さ", u8"い", kFinal, kAdjective, u8"さ"},
    {u8"そう", u8"い", kFinal, kAdjective, u8"そう"},
    {u8"すぎる", u8"い", kIchidan, kAdjective, u8"すぎる"},

    // A noun made a verb by する; dictionaries list it under the noun.
    {u8"する", u8"", kSuru, kNoun, u8"する"},
};

struct Cp932Rule {
  std::string in;
  std::string out;
  Classes before;
  Classes after;
  std::string name;
  bool step;
};

std::optional<std::string> Cp932(const char8_t* utf8) {
  std::u8string_view text(utf8);
  return KanaToCp932(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// The table in code page 932, converted at first use. Every literal above is
// within KanaToCp932's reach (the tests take each kind of rule to a form); a
// rule that were not would be left out rather than match wrongly.
const std::vector<Cp932Rule>& Rules() {
  static const std::vector<Cp932Rule> rules = [] {
    std::vector<Cp932Rule> out;
    for (const Rule& r : kRules) {
      auto in = Cp932(r.in), to = Cp932(r.out), name = Cp932(r.name);
      if (in && to && name) out.push_back({*in, *to, r.before, r.after, *name, r.step});
    }
    return out;
  }();
  return rules;
}

// True when `offset` is where a character of `text` starts (or its end):
// a trail byte may equal a lead byte, so only a walk from the start tells.
bool AtCharacter(std::string_view text, std::size_t offset) {
  std::size_t i = 0;
  while (i < offset) {
    bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                text[i + 1] != '\0';
    i += pair ? 2 : 1;
  }
  return i == offset;
}

struct Node {
  std::string form;
  Classes classes;
  std::vector<const Cp932Rule*> chain;  // in the order the endings stand in the form's term
};

// No chain is longer: the longest the grammar above makes (勉強させられていました
// back to 勉強) is ten rules, steps included.
constexpr std::size_t kMaxChain = 12;
// Forms looked at, at most, so that no term costs more than a moment.
constexpr std::size_t kMaxNodes = 4096;

std::string ChainName(const std::vector<const Cp932Rule*>& chain) {
  static const std::string separator = Cp932(u8"・").value_or("/");
  std::string names;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (chain[i]->step && i + 1 != chain.size()) continue;
    if (!names.empty()) names += separator;
    names += chain[i]->name;
  }
  return names;
}

}  // namespace

std::vector<DictionaryForm> Deinflect(std::string_view term) {
  std::vector<DictionaryForm> forms;
  std::set<std::string> given{std::string(term)};
  std::set<std::pair<std::string, Classes>> seen;
  std::deque<Node> queue;
  queue.push_back({std::string(term), kTermClasses, {}});
  std::size_t looked_at = 0;
  // Breadth first, so that a form is given with its shortest chain and short
  // chains come before long ones.
  while (!queue.empty() && forms.size() < kMaxDictionaryForms && looked_at < kMaxNodes) {
    Node node = std::move(queue.front());
    queue.pop_front();
    ++looked_at;
    if (node.chain.size() >= kMaxChain) continue;
    for (const Cp932Rule& rule : Rules()) {
      if ((rule.before & node.classes) == 0) continue;
      // An empty ending restores a stem that a rule before asked for; the
      // term itself is never taken as one (every term would gain a る).
      if (rule.in.empty() && node.chain.empty()) continue;
      if (!node.form.ends_with(rule.in)) continue;
      std::size_t keep = node.form.size() - rule.in.size();
      if (!AtCharacter(node.form, keep)) continue;
      std::string form = node.form.substr(0, keep) + rule.out;
      if (form.empty() || !seen.emplace(form, rule.after).second) continue;
      Node next{std::move(form), rule.after, {}};
      next.chain.reserve(node.chain.size() + 1);
      next.chain.push_back(&rule);
      next.chain.insert(next.chain.end(), node.chain.begin(), node.chain.end());
      if ((rule.after & kDictionary) != 0 && given.insert(next.form).second) {
        forms.push_back({next.form, ChainName(next.chain)});
        if (forms.size() == kMaxDictionaryForms) break;
      }
      queue.push_back(std::move(next));
    }
  }
  return forms;
}

}  // namespace zek
