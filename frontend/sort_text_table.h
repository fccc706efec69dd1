// The result sorter's two stores (result_sorter.h): TextTable, which numbers
// the distinct list texts of the rows, and KeyArena, which holds the sort
// keys made of them.
//
// Threads: neither locks. The sorter gives each TextTable to one numbering
// thread at a time and each KeyArena to one thread of its own.
#ifndef ZEK_FRONTEND_SORT_TEXT_TABLE_H_
#define ZEK_FRONTEND_SORT_TEXT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "frontend/result_rows.h"

namespace zek {

// Key bytes in blocks that never move, so a key stored stays where it is
// until Clear.
class KeyArena {
 public:
  // Blocks of at least this much, so that most keys take no allocation.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  // A copy of `bytes`, good until Clear.
  const char* Store(std::string_view bytes);
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t left_ = 0;
  char* next_ = nullptr;
};

// The numbers of the texts seen so far, by the texts' hashes: open
// addressing, at most three quarters full. A slot holds the text's place, its size
// and 26 bits of its hash, so a look-up reads the slot and the text and
// nothing between them (both can be fetched ahead: numbering a million
// rows is mostly waiting for them), and a larger table places a slot again
// without reading its text. The table keeps no copy: the texts must stay
// where they are until Clear.
class TextTable {
 public:
  static_assert(kListTextBytes < 64, "a text's size takes 6 bits of a slot");

  static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

  // Room for `more` new texts without the slots moving.
  void Reserve(std::size_t more) {
    if ((count_ + more) * 4 > slots_.size() * 3) Grow(count_ + more);
  }
  // Early hints: the text's slot, then (once that has come) the text in it.
  void PrefetchSlot(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  void PrefetchText(std::size_t hash) const {
    const Slot& slot = slots_[hash & mask_];
    if (slot.text != nullptr) __builtin_prefetch(slot.text);
  }
  // The text's number, `next` when it is new. REQUIRES: Reserve for it.
  std::uint32_t Find(std::string_view text, std::size_t hash, std::uint32_t next, bool& added) {
    const std::uint32_t mark = Mark(hash, text.size());
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.number_plus_1 == 0) {
        slot = {text.data(), next + 1, mark};
        ++count_;
        added = true;
        return next;
      }
      if (slot.hash_and_size == mark && std::memcmp(slot.text, text.data(), text.size()) == 0) {
        added = false;
        return slot.number_plus_1 - 1;
      }
    }
  }
  void Clear();

 private:
  struct Slot {
    const char* text = nullptr;
    std::uint32_t number_plus_1 = 0;  // 0: a free slot
    std::uint32_t hash_and_size = 0;  // hash bits 0-25 above the size
  };
  static constexpr std::uint32_t kHashBits = 26;
  static std::uint32_t Mark(std::size_t hash, std::size_t size) {
    return static_cast<std::uint32_t>(hash & ((std::size_t{1} << kHashBits) - 1)) << 6 |
           static_cast<std::uint32_t>(size);
  }

  void Grow(std::size_t texts);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_SORT_TEXT_TABLE_H_
