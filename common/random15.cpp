/*
 * Keeps one generator for the whole program, created with seed 1 on first use; every draw advances
 * that shared state, so the order of calls decides which caller gets which value.
 */
#include "common/random15.h"

#include <sys/time.h>
#include <ctime>

Random15& ProgramRandom() {
  static Random15 generator;
  return generator;
}

int SeedRandom(int seed) {
  if (seed < 1) {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t t = now.tv_sec;
    localtime_r(&t, &local);
    seed = local.tm_min * 1000 + local.tm_sec * 100 + static_cast<int>(now.tv_usec / 10000);
  }
  ProgramRandom().Seed(static_cast<std::uint32_t>(seed));
  return ProgramRandom().Next();
}

int RandomValue() { return ProgramRandom().Next(); }

float RandomFraction() { return ProgramRandom().NextFraction(); }
