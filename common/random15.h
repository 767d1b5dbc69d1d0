#pragma once
// The suite's own 15-bit pseudo-random generator (values 0 to 32767), so
// seeded sequences repeat on every machine and C library. A generator
// object serves parallel work (one per item, from a fixed seed); the free
// functions use the one generator of the program.
#include <cstdint>

class Random15 {
 public:
  explicit Random15(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) { state_ = seed; }
  // The next value, 0 to 32767.
  int Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
  }
  // The next value / 32767: 0.0 to 1.0 inclusive.
  float NextFraction() { return static_cast<float>(Next()) / 32767.0f; }

 private:
  std::uint32_t state_;
};

// The program's generator.
Random15& ProgramRandom();
// Seeds it: a seed below 1 is replaced by minutes x 1000 + seconds x 100 +
// hundredths of the clock time now. Returns the generator's first value.
int SeedRandom(int seed);
// The next value of the program's generator, 0 to 32767.
int RandomValue();
// The next value / 32767.
float RandomFraction();
