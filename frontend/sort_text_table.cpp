/*
 * Stores key bytes in blocks and enlarges the hash table of texts. A full block is followed by a
 * new one, so earlier keys stay put. Grow moves only the slots, never the texts they point to.
 */
#include "frontend/sort_text_table.h"

#include <algorithm>
#include <utility>

namespace zek {

const char* KeyArena::Store(std::string_view bytes) {
  // What is left of the old block is given up; bytes longer than kBlockBytes get a block of their
  // own size.
  if (bytes.size() > left_) {
    std::size_t size = std::max(bytes.size(), kBlockBytes);
    blocks_.push_back(std::make_unique<char[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  char* stored = next_;
  if (!bytes.empty()) std::memcpy(stored, bytes.data(), bytes.size());
  next_ += bytes.size();
  left_ -= bytes.size();
  return stored;
}

void KeyArena::Clear() {
  blocks_.clear();
  left_ = 0;
  next_ = nullptr;
}

void TextTable::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
  mask_ = 0;
}

void TextTable::Grow(std::size_t texts) {
  // Doubling from 1024 keeps the size a power of two, which the mask needs. For 800 texts, 3200
  // exceeds 3072, so 2048 slots are taken.
  std::size_t size = std::max<std::size_t>(slots_.size(), 1024);
  while (texts * 4 > size * 3) size *= 2;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  // The 26 stored hash bits are enough while the mask fits in them; a larger table has to hash the
  // text again.
  const bool marks_place = mask_ < (std::size_t{1} << kHashBits);
  for (const Slot& slot : old) {
    if (slot.number_plus_1 == 0) continue;
    std::size_t i = marks_place ? slot.hash_and_size >> 6
                                : Hash(std::string_view(slot.text, slot.hash_and_size & 63));
    for (i &= mask_; slots_[i].number_plus_1 != 0;) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

}  // namespace zek
