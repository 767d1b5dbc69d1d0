#pragma once
// The hourly records of a weather file read as they lie on disk, apart from
// the program's reader: a header of 80 bytes, then 16 bytes an hour, eight
// little-endian 16-bit words (dry bulb in tenths of a degree, humidity,
// wind, direction, diffuse, direct, cloud, rain).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace olx::app::test_support {

class WeatherFileHours {
 public:
  explicit WeatherFileHours(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Whole() const { return bytes_.size() >= std::size_t(80 + 365 * 24 * 16); }
  // Word `slot` (0..7) of hour `hour` of day `day` (0-based).
  double Word(int day, int hour, int slot) const {
    const std::size_t at = 80 + std::size_t(day * 24 + hour) * 16 + std::size_t(slot) * 2;
    return double(std::int16_t(std::uint16_t(std::uint8_t(bytes_[at])) |
                               std::uint16_t(std::uint8_t(bytes_[at + 1]) << 8)));
  }
  double Temperature(int day, int hour) const { return Word(day, hour, 0) * 0.1; }
  double Diffuse(int day, int hour) const { return Word(day, hour, 4); }
  double Direct(int day, int hour) const { return Word(day, hour, 5); }

 private:
  std::string bytes_;
};

}  // namespace olx::app::test_support
