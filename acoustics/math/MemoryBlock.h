/*
 * Owns a heap array and its count through a unique_ptr. Constructors fill or copy into a fresh
 * array, a copy duplicates every element, and a move hands the array over and zeroes the source's
 * count, so size() and data() agree that the source is empty.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vornsys::acoustics {

// An owning array with its element count. Copies copy the elements; a moved-from block is
// empty (count 0, no array), which callers use to tell "no data" from "zeros".
template <typename T>
class MemoryBlock {
 public:
  MemoryBlock() = default;
  // Allocates only for a count above 0, so an empty block always has a null array.
  explicit MemoryBlock(uint64_t count, const T& value = T()) : count_(count) {
    if (count_ > 0) {
      data_.reset(new T[count_]);
      std::fill(data_.get(), data_.get() + count_, value);
    }
  }
  // A null source gives an empty block whatever count says.
  MemoryBlock(const T* values, uint64_t count) : count_(values != nullptr ? count : 0) {
    if (count_ > 0) {
      data_.reset(new T[count_]);
      std::copy(values, values + count_, data_.get());
    }
  }
  MemoryBlock(std::initializer_list<T> values) : MemoryBlock(values.begin(), values.size()) {}

  MemoryBlock(const MemoryBlock& other) : MemoryBlock(other.data_.get(), other.count_) {}
  MemoryBlock(MemoryBlock&& other) noexcept : count_(other.count_), data_(std::move(other.data_)) {
    other.count_ = 0;
  }
  MemoryBlock& operator=(const MemoryBlock& other) {
    // Builds the copy first and move-assigns it, so a failed allocation leaves this block as it
    // was.
    if (this != &other) *this = MemoryBlock(other);
    return *this;
  }
  MemoryBlock& operator=(MemoryBlock&& other) noexcept {
    if (this != &other) {
      data_ = std::move(other.data_);
      count_ = other.count_;
      other.count_ = 0;
    }
    return *this;
  }
  ~MemoryBlock() = default;

  uint64_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  // No bounds check: the index must be below size().
  T& operator[](uint64_t i) { return data_[i]; }
  const T& operator[](uint64_t i) const { return data_[i]; }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + count_; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + count_; }

  bool operator==(const MemoryBlock& other) const {
    // Counts are compared first so std::equal never walks past the shorter array; two empty blocks
    // compare equal.
    return count_ == other.count_ && std::equal(begin(), end(), other.begin());
  }
  bool operator!=(const MemoryBlock& other) const { return !(*this == other); }

 private:
  uint64_t count_ = 0;
  std::unique_ptr<T[]> data_;
};

}  // namespace vornsys::acoustics
