#pragma once
// The suite's 15-bit generator for the model tests.
// integrate: use common/random15.h (Random15) once it is on main.
#include <cstdint>

class TestRandom15 {
 public:
  explicit TestRandom15(std::uint32_t seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
  }
  // 0 .. n-1 (n > 0).
  int Below(int n) { return Next() % n; }

 private:
  std::uint32_t state_;
};
