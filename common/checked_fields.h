#pragma once
// The fixed fields of a settings record read back from a model-file chunk:
// a shorter chunk fills what it holds, the rest of a longer one is not ours,
// and a value outside its range leaves the field as it was and is named.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class CheckedFields {
 public:
  CheckedFields(std::span<const std::uint8_t> payload, std::size_t recordSize)
      : bytes_(payload.first(std::min(payload.size(), recordSize))) {}

  bool Has(std::size_t at, std::size_t width) const { return at + width <= bytes_.size(); }

  void Int(std::size_t at, std::int32_t& field, std::int32_t lo, std::int32_t hi, const char* name) {
    if (!Has(at, 4)) return;
    std::int32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    if (v >= lo && v <= hi) field = v;
    else Refuse(name);
  }
  void Float(std::size_t at, float& field, float lo, float hi, const char* name) {
    if (!Has(at, 4)) return;
    float v;
    std::memcpy(&v, bytes_.data() + at, 4);
    if (std::isfinite(v) && v >= lo && v <= hi) field = v;
    else Refuse(name);
  }
  // Raw bytes (spare space), copied only when the chunk holds all of them.
  void Bytes(std::size_t at, void* field, std::size_t width) {
    if (Has(at, width)) std::memcpy(field, bytes_.data() + at, width);
  }

  // The refused fields, joined by ", " ("" when none).
  const std::string& Refused() const { return refused_; }

 private:
  void Refuse(const char* name) { refused_ += std::string(refused_.empty() ? "" : ", ") + name; }

  std::span<const std::uint8_t> bytes_;
  std::string refused_;
};
