// The data every benchmark run works on: one dictionary file in memory and
// the search terms, all code page 932.
#ifndef ZEK_BENCH_BENCH_DATA_H_
#define ZEK_BENCH_BENCH_DATA_H_

#include <string>
#include <string_view>
#include <vector>

namespace zek::bench {

// The terms compare.sh times too: a rare word, a common name and a long
// katakana word.
struct Term {
  const char* name;  // for the benchmark's label
  const char* bytes;
};
inline constexpr Term kTerms[] = {
    {"gakkou", "\x8A\x77\x8D\x5A"},                                     // 学校
    {"yamada", "\x8E\x52\x93\x63"},                                     // 山田
    {"konpyuuta", "\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E"},  // コンピュータ
};

// The file's bytes (without the zero byte a DicFile adds), loaded once:
// $ZEK_BENCH_DIC, else the corpus' first file, else a generated one.
const std::string& DictionaryBytes();
// Where those bytes came from, for the benchmark's context line.
const std::string& DictionarySource();

// Every text the scan folds and matches in that file, in file order:
// headwords (from byte 1) and body texts (from byte 8), without line breaks.
const std::vector<std::string>& MatchedTexts();
// Those of them that are headwords, and those that are body texts.
const std::vector<std::string>& HeadwordTexts();
const std::vector<std::string>& BodyTexts();
// Their total length in bytes.
std::size_t MatchedBytes();

}  // namespace zek::bench

#endif  // ZEK_BENCH_BENCH_DATA_H_
