#pragma once
// The suite's own 15-bit pseudo-random generator (values 0 to 32767), so
// seeded sequences repeat on every machine and C library. A generator
// object serves parallel work (one per item, from a fixed seed); the free
// functions use the one generator of the program.
#include <cstdint>
#include <initializer_list>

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

// A fixed mix of a calculation's seed and two item numbers (an object and a
// cell, a node and a slice): the seed of one item's generator, the same in
// every run, on every thread and machine; never 0.
inline std::uint32_t MixSeed(std::uint32_t seed, std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = seed ^ 0x9E3779B9u;
  for (std::uint32_t v : {a, b}) {
    h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  return h ? h : 1u;
}

// The program's generator.
Random15& ProgramRandom();
// Seeds it: a seed below 1 is replaced by minutes x 1000 + seconds x 100 +
// hundredths of the clock time now. Returns the generator's first value.
int SeedRandom(int seed);
// The next value of the program's generator, 0 to 32767.
int RandomValue();
// The next value / 32767.
float RandomFraction();
