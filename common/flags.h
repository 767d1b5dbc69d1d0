#pragma once
// Flags words: 32-bit int words of switch bits in records, drawings and
// options, always read and changed through these few operations.
#include <cstdint>

inline int32_t* ZeroInt32(int32_t& word) { word = 0; return &word; }
inline int HasFlag(int32_t word, int32_t mask) { return (word & mask) != 0 ? 1 : 0; }
inline int SwitchFlag(int32_t& word, int32_t mask, int on) {
  if (on) word |= mask; else word &= ~mask;
  return (word & mask) != 0 ? 1 : 0;
}
inline int ClearFlags(int32_t& word) { word = 0; return 1; }
inline int32_t GetFlags(int32_t word) { return word; }
inline void SetFlags(int32_t& word, int32_t value) { word = value; }
inline int32_t AbsInt(int32_t value) { return value < 0 ? -value : value; }
