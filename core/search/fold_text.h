// FoldText: the fuzzy folding, which rewrites code page 932 text so that
// full-width and half-width forms, hiragana and katakana, letter case and dash
// variants no longer differ. がっこう, ガッコウ and ｶﾞｯｺｳ all become
// B6 DE AF BA B3; ａｂｃ, abc and ABC become 41 42 43.
//
// Text is folded unit by unit: a lead byte with the byte after it; any byte
// followed by ﾞ or ﾟ (0xDE, 0xDF) with that mark; otherwise one byte. No unit
// folds to more bytes than it has, so the result is never longer than the
// source. Pure functions; any thread.
#ifndef ZEK_CORE_SEARCH_FOLD_TEXT_H_
#define ZEK_CORE_SEARCH_FOLD_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zek {

// The folded code of one unit (one byte: high byte 0).
std::uint16_t FoldUnit(std::uint16_t code);

// Folds the zero-terminated `source` into `destination` when `fuzzy` is set,
// else copies it. A lead byte right before the terminator is written unchanged
// and nothing past the terminator is read.
// REQUIRES: destination holds at least strlen(source) + 1 bytes.
void FoldText(char* destination, const char* source, bool fuzzy);

// Folds `source` (which holds no zero byte) into `destination` and returns the
// folded length; no terminator is written. Always folds.
// REQUIRES: destination holds at least source.size() bytes.
std::size_t FoldSpan(char* destination, std::string_view source);

// FoldSpan that also tells where each folded byte came from: source_of[k] is
// the offset in `source` of the first byte of the unit that wrote
// destination[k], so the bytes of one unit share it (ガ gives ｶﾞ, two bytes
// from offset 0; ア gives ｱ, one byte from the two at offset 0). The folded
// bytes are FoldSpan's. A walk of its own, unit by unit: FoldSpan is the
// search's hot path and carries no map.
// REQUIRES: destination and source_of hold at least source.size() entries.
std::size_t FoldSpanMapped(char* destination, std::size_t* source_of, std::string_view source);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_FOLD_TEXT_H_
