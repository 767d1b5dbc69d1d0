#pragma once
// A growable table of plain records with an explicit capacity. The capacity
// is observable (the model file writes every allocated record, the libraries
// report theirs), so the table grows and shrinks only when told to,
// zero-fills new records, and leaves itself unchanged when memory cannot be
// had. Its memory comes from the table allocator (table_memory.h), which
// puts big tables on huge pages and reuses freed ones.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "common/table_memory.h"

// Process-wide cap on records per table, for tests of the out-of-memory
// paths; 0 means no cap.
inline size_t& RecordTableAllocationLimit() {
  static size_t limit = 0;
  return limit;
}

template <typename T>
class RecordTable {
  static_assert(std::is_trivially_copyable_v<T>, "records are stored raw");
  // A block and the number of records it was allocated for, which the
  // allocator needs back to free it.
  class Block {
   public:
    Block() = default;
    Block(T* p, int capacity) : p_(p), capacity_(capacity) {}
    Block(Block&& other) noexcept { swap(other); }
    Block& operator=(Block&& other) noexcept {
      swap(other);
      return *this;
    }
    ~Block() { reset(); }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    bool operator!=(std::nullptr_t) const { return p_ != nullptr; }
    void reset() {
      FreeTableBlock(static_cast<void*>(p_), sizeof(T) * size_t(capacity_));
      p_ = nullptr;
      capacity_ = 0;
    }
    // Drops the block without freeing it (the allocator has moved it).
    void Forget() {
      p_ = nullptr;
      capacity_ = 0;
    }
    void swap(Block& other) noexcept {
      std::swap(p_, other.p_);
      std::swap(capacity_, other.capacity_);
    }

   private:
    T* p_ = nullptr;
    int capacity_ = 0;
  };

 public:
  RecordTable() = default;
  RecordTable(const RecordTable& other) { *this = other; }
  RecordTable& operator=(const RecordTable& other) {
    if (this == &other) return *this;
    Block copy;
    if (other.capacity_ > 0) {
      copy = NewBlock(other.capacity_);
      if (!copy) throw std::bad_alloc();
      std::memcpy(static_cast<void*>(copy.get()), other.data_.get(), sizeof(T) * other.capacity_);
    }
    Release();
    data_ = std::move(copy);
    capacity_ = other.capacity_;
    count_ = other.count_;
    return *this;
  }
  RecordTable(RecordTable&& other) noexcept { Swap(other); }
  RecordTable& operator=(RecordTable&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~RecordTable() { Release(); }

  bool Exists() const { return data_ != nullptr; }
  int Capacity() const { return capacity_; }
  int Count() const { return count_; }
  void SetCount(int count) { count_ = count; }
  T* Data() { return data_.get(); }
  const T* Data() const { return data_.get(); }
  T& operator[](int i) { return data_.get()[i]; }
  const T& operator[](int i) const { return data_.get()[i]; }
  bool IsValid(int i) const { return i >= 0 && i < count_; }
  // The first record in use that `pred` accepts, or -1.
  template <class Pred>
  int FindIf(Pred pred) const {
    for (int i = 0; i < count_; ++i)
      if (pred(data_.get()[i])) return i;
    return -1;
  }
  // The records in use.
  std::span<T> Records() { return {data_.get(), static_cast<size_t>(count_)}; }
  std::span<const T> Records() const { return {data_.get(), static_cast<size_t>(count_)}; }

  // A new block of `capacity` zero-filled records; count 0. False when the
  // memory cannot be had (the table is then unchanged).
  bool Allocate(int capacity) { return Reallocate(capacity, true); }

  // The same without the zero-fill, for a caller that writes every record
  // at once (a reader filling the whole table from a file).
  bool AllocateForOverwrite(int capacity) { return Reallocate(capacity, false); }

  // Resizes to `capacity` records, keeping the contents and zero-filling new
  // records. False (and nothing changed) when memory cannot be had or the
  // records in use would not fit.
  bool Resize(int capacity) {
    if (capacity < count_ || capacity < 0) return false;
    if (capacity == 0) {
      data_.reset();
      capacity_ = 0;
      return true;
    }
    const size_t limit = RecordTableAllocationLimit();
    if (limit != 0 && size_t(capacity) > limit) return false;
    // The allocator keeps the contents and, for large blocks, moves pages
    // rather than bytes, so growing by small steps stays cheap.
    const size_t newBytes = sizeof(T) * size_t(capacity);
    const bool had = data_ != nullptr;
    // Only the new records the system has not just zeroed are cleared, so
    // that a growing table does not write its fresh pages twice.
    size_t zeroFrom = newBytes;
    void* raw = data_ ? ResizeTableBlock(static_cast<void*>(data_.get()), sizeof(T) * size_t(capacity_), newBytes,
                                         &zeroFrom)
                      : AllocateTableBlock(newBytes, true);
    if (!raw) return false;  // the old block is still ours
    Block resized(static_cast<T*>(raw), capacity);
    Block old;
    data_.swap(old);
    old.Forget();
    data_ = std::move(resized);
    const size_t oldBytes = sizeof(T) * size_t(capacity_);
    if (!had) zeroFrom = 0;
    if (capacity > capacity_ && zeroFrom > oldBytes)
      std::memset(reinterpret_cast<char*>(data_.get()) + oldBytes, 0, std::min(zeroFrom, newBytes) - oldBytes);
    capacity_ = capacity;
    return true;
  }
  bool Grow(int step) { return Resize(capacity_ + step); }

  // Zero-fills records [from, to).
  void Zero(int from, int to) {
    if (from < 0) from = 0;
    if (to > capacity_) to = capacity_;
    if (to > from) std::memset(static_cast<void*>(data_.get() + from), 0, sizeof(T) * (to - from));
  }

  // Moves records [from, count) by `by` places (negative: down), as memmove.
  void Shift(int from, int to, int by) {
    if (to > from) {
      std::memmove(static_cast<void*>(data_.get() + from + by), data_.get() + from,
                   sizeof(T) * (to - from));
    }
  }

  // The rules of the lists that grow a record at a time: the table grows by
  // `step` records when fewer than two are free, and gives `step` back when
  // more than step + 1 are free, so that two stay free after the shrink.

  // One more record in use at the end, zero-filled: its index, or -1 (and
  // nothing changed) when the table cannot grow.
  int Append(int step) {
    if (capacity_ - count_ < 2) {
      if (capacity_ > std::numeric_limits<int>::max() - step || !Grow(step)) return -1;
    }
    const int slot = count_++;
    Zero(slot, slot + 1);
    return slot;
  }
  // Copies record `from` over record `to`; false when either is not in use.
  bool Copy(int to, int from) {
    if (!IsValid(to) || !IsValid(from)) return false;
    data_.get()[to] = data_.get()[from];
    return true;
  }
  // Takes record `i` out: the later records move down and the freed one at
  // the end is zero-filled.
  void Remove(int i) {
    if (!IsValid(i)) return;
    Shift(i + 1, count_, -1);
    --count_;
    Zero(count_, count_ + 1);
  }
  // Gives `step` records back when more than step + 1 are free; when memory
  // cannot be had the block stays as it is.
  void Trim(int step) {
    if (count_ < capacity_ - (step + 1)) Resize(capacity_ - step);
  }

  void Release() {
    data_.reset();
    capacity_ = 0;
    count_ = 0;
  }

 private:
  static Block NewBlock(int capacity, bool zeroed = true) {
    if (capacity <= 0) return {};
    const size_t limit = RecordTableAllocationLimit();
    if (limit != 0 && size_t(capacity) > limit) return {};
    if (size_t(capacity) > std::numeric_limits<size_t>::max() / sizeof(T)) return {};
    return Block(static_cast<T*>(AllocateTableBlock(size_t(capacity) * sizeof(T), zeroed)), capacity);
  }

  // A new block of `capacity` records for an emptied table; false (and
  // nothing changed) when memory cannot be had.
  bool Reallocate(int capacity, bool zeroed) {
    Block block = NewBlock(capacity, zeroed);
    if (!block && capacity > 0) return false;
    Release();
    data_ = std::move(block);
    capacity_ = capacity;
    count_ = 0;
    return true;
  }

  void Swap(RecordTable& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(count_, other.count_);
  }

  Block data_;
  int capacity_ = 0;
  int count_ = 0;
};
