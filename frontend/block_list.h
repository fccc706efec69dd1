// BlockList: a list that grows by fixed blocks of many elements, so a list
// of millions never copies what it holds (as a vector does when it grows) and
// costs only its elements: one pointer and one heap block per few thousand of
// them (a deque's blocks hold a handful each and cost a heap block and a map
// slot for every few elements).
//
// Used by the result store (every window program). Not thread-safe.
#ifndef ZEK_FRONTEND_BLOCK_LIST_H_
#define ZEK_FRONTEND_BLOCK_LIST_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace zek {

template <typename T, std::size_t kBlockBytes = std::size_t{64} << 10>
class BlockList {
  static_assert(std::is_trivially_destructible_v<T> && std::is_default_constructible_v<T>);

 public:
  static constexpr std::size_t kPerBlock = kBlockBytes / sizeof(T);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t i) { return blocks_[i / kPerBlock][i % kPerBlock]; }
  const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }

  void push_back(const T& value) {
    if (size_ == blocks_.size() * kPerBlock) {
      blocks_.push_back(std::unique_ptr<T[]>(new T[kPerBlock]));
    }
    (*this)[size_++] = value;
  }

  // The elements from `i` to the end of its block or of the list: they lie
  // one after the other and never move, so another thread may read them
  // while elements are added after them.
  std::span<const T> RunFrom(std::size_t i) const {
    std::size_t end = std::min(size_, (i / kPerBlock + 1) * kPerBlock);
    return {&(*this)[i], end - i};
  }

  // Gives every block back.
  void clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_BLOCK_LIST_H_
