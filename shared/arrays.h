// The array kinds of the shared block: tables with fixed bounds and dynamic arrays whose bounds
// a program sets at run time. Both check every subscript as the runtime did: a subscript outside
// the bounds, or any use of an array that was never allocated, is runtime error 9.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace zrv {

// Texts are byte strings in code page 437.
using Text = std::string;

// An array of fixed bounds Lo..Hi that is part of the block itself.
template <typename T, int Lo, int Hi>
class Table {
 public:
  static_assert(Lo <= Hi);
  static constexpr int kLower = Lo;
  static constexpr int kUpper = Hi;
  static constexpr size_t kCount = static_cast<size_t>(Hi - Lo + 1);

  T& operator()(int i) { return elements_[Index(i)]; }
  const T& operator()(int i) const { return elements_[Index(i)]; }

  std::array<T, kCount>& elements() { return elements_; }
  const std::array<T, kCount>& elements() const { return elements_; }

  friend bool operator==(const Table&, const Table&) = default;

 private:
  static size_t Index(int i) {
    if (i < Lo || i > Hi) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    return static_cast<size_t>(i - Lo);
  }
  std::array<T, kCount> elements_{};
};

// A dynamic array of one or two dimensions. Allocating it (again) clears every element and
// gives it the new bounds; bounds and elements both travel with the block.
template <typename T, int Dims>
class DynArray {
 public:
  static_assert(Dims == 1 || Dims == 2);
  static constexpr int kDims = Dims;
  // More elements than this cannot be allocated (the runtime's out-of-memory error).
  static constexpr size_t kMaxElements = size_t{1} << 20;

  struct Bounds {
    int16_t lower = 0;
    int16_t upper = -1;
    size_t count() const { return upper < lower ? 0 : static_cast<size_t>(upper - lower + 1); }
    friend bool operator==(const Bounds&, const Bounds&) = default;
  };

  // Allocates with bounds lower..upper in every dimension given.
  void Dim(int16_t lower, int16_t upper) requires(Dims == 1) { Allocate({Bounds{lower, upper}}); }
  void Dim(int16_t lower1, int16_t upper1, int16_t lower2, int16_t upper2) requires(Dims == 2) {
    Allocate({Bounds{lower1, upper1}, Bounds{lower2, upper2}});
  }
  // Releases the array; using it afterwards is error 9 until it is allocated again.
  void Erase() {
    allocated_ = false;
    bounds_ = {};
    elements_.clear();
  }

  bool allocated() const { return allocated_; }
  // Bounds of dimension 1..Dims (LBOUND / UBOUND).
  int16_t Lower(int dim = 1) const { return BoundsOf(dim).lower; }
  int16_t Upper(int dim = 1) const { return BoundsOf(dim).upper; }

  T& operator()(int i) requires(Dims == 1) { return elements_[Index1(i)]; }
  const T& operator()(int i) const requires(Dims == 1) { return elements_[Index1(i)]; }
  T& operator()(int i, int j) requires(Dims == 2) { return elements_[Index2(i, j)]; }
  const T& operator()(int i, int j) const requires(Dims == 2) { return elements_[Index2(i, j)]; }

  // Row-major storage: the first subscript varies slowest.
  const std::vector<T>& elements() const { return elements_; }
  std::vector<T>& elements() { return elements_; }
  const std::array<Bounds, Dims>& bounds() const { return bounds_; }

  // Rebuilds the array from stored bounds (the block's decoder). Returns false when the bounds
  // describe an array that cannot exist.
  bool Restore(const std::array<Bounds, Dims>& bounds) {
    size_t total = 1;
    for (const Bounds& b : bounds) {
      if (b.count() == 0) return false;
      total *= b.count();
      if (total > kMaxElements) return false;
    }
    allocated_ = true;
    bounds_ = bounds;
    elements_.assign(total, T{});
    return true;
  }

  friend bool operator==(const DynArray&, const DynArray&) = default;

 private:
  void Allocate(const std::array<Bounds, Dims>& bounds) {
    for (const Bounds& b : bounds) {
      if (b.upper < b.lower) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    }
    if (!Restore(bounds)) rt::RaiseError(rt::kErrorOutOfMemory);
  }
  const Bounds& BoundsOf(int dim) const {
    if (!allocated_ || dim < 1 || dim > Dims) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    return bounds_[static_cast<size_t>(dim - 1)];
  }
  size_t Offset(size_t d, int i) const {
    const Bounds& b = bounds_[d];
    if (i < b.lower || i > b.upper) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    return static_cast<size_t>(i - b.lower);
  }
  size_t Index1(int i) const {
    if (!allocated_) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    return Offset(0, i);
  }
  size_t Index2(int i, int j) const {
    if (!allocated_) rt::RaiseError(rt::kErrorSubscriptOutOfRange);
    return Offset(0, i) * bounds_[1].count() + Offset(1, j);
  }

  bool allocated_ = false;
  std::array<Bounds, Dims> bounds_{};
  std::vector<T> elements_;
};

}  // namespace zrv
