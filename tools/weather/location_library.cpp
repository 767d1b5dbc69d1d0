/*
 * Writes and reads location libraries as byte images: a header, then records of one fixed size
 * with each field at a fixed offset. LoadLibrary checks signature, size and record count for both
 * readers, so ListLocFile and ReadLocFile can reach a record by its index alone. ReadLocFile
 * checks the site values before it changes the weather record, copies the ticked parts and then
 * reports the new data to the weather object.
 */
#include "tools/weather/location_library.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/weather/weather_text.h"

namespace {

// Fifteen characters and the closing zero fill the 16 bytes, so the comparison in LoadLibrary
// covers the zero as well.
constexpr char kLocSignature[16] = "tev_LOC_ver3.00";
constexpr char kLocTag[8] = "LOCv300";
// Offsets from the start of a record. The hourly table takes 365 x 24 x 8 = 70080 bytes, and 82 +
// 70080 = 70162 is where the monthly table begins.
constexpr std::size_t kHourlyAt = 82, kMonthlyAt = 70162, kDesignSkyAt = 71506;

// Little-endian packing of the record's fields.
template <class T>
void Put(std::vector<std::uint8_t>& out, std::size_t at, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  // Copied bytewise because some fields, such as the one at 71506, do not lie on a multiple of
  // four. The caller must keep at + sizeof value inside the buffer.
  std::memcpy(out.data() + at, &value, sizeof value);
}

template <class T>
T Get(const std::uint8_t* data, std::size_t at) {
  T value;
  std::memcpy(&value, data + at, sizeof value);
  return value;
}

// Stops at the first zero or after 31 bytes, so a field without a closing zero does not run into
// the next one.
std::string Text32(const std::uint8_t* data) {
  const char* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, 31));
}

// The library's bytes, checked: 1 with the count, 0 with error.
int LoadLibrary(const std::string& path, std::string& bytes, int& count, std::string& error) {
  std::string readError;
  if (!ReadWeatherText(path, bytes, readError)) {
    error = OpenFailureText("Error: Could not open location file.", path, readError);
    return 0;
  }
  // The size is tested first so that the comparison stays inside the bytes read.
  if (bytes.size() < 16 || std::strncmp(bytes.data(), kLocSignature, 16) != 0) {
    error = "Error: This is not a recognised LOC data file.";
    return 0;
  }
  if (bytes.size() < kLocHeaderSize) {
    error = "Error: The location file is cut short.";
    return 0;
  }
  const std::int32_t n = Get<std::int32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), 28);
  // The whole records that fit after the header. The header size was checked above, so the
  // subtraction cannot wrap round.
  const std::size_t room = (bytes.size() - kLocHeaderSize) / kLocRecordSize;
  // The sign is tested before the cast, which would turn a negative count into a huge one.
  if (n < 0 || std::size_t(n) > room) {
    error = "Error: The location file is cut short or damaged: it names " + std::to_string(n) + " places and holds " +
            std::to_string(room) + ".";
    return 0;
  }
  count = n;
  return 1;
}

}  // namespace

int WriteLocFile(const WeatherDataClass& weather, const std::string& path, std::string& error) {
  const LocationData& r = weather.record;
  // Filled with zeros, so the 31-byte copies of name and place below end in a zero and bytes that
  // no field covers have a known value.
  std::vector<std::uint8_t> out(kLocHeaderSize + kLocRecordSize, 0);
  std::memcpy(out.data(), kLocSignature, 16);
  std::memcpy(out.data() + 16, kLocTag, 8);
  Put<std::int32_t>(out, 24, 141596);
  Put<std::int32_t>(out, 28, 1);
  const std::size_t at = kLocHeaderSize;
  std::memcpy(out.data() + at, r.name, 31);
  std::memcpy(out.data() + at + 32, r.place, 31);
  Put<float>(out, at + 64, r.latitude);
  Put<float>(out, at + 68, r.longitude);
  Put<float>(out, at + 72, r.timeZoneMeridian);
  Put<float>(out, at + 76, r.altitude);
  Put<std::uint16_t>(out, at + 80, std::uint16_t(r.currentDay));
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h) {
      const std::int16_t* s = r.hourly[d][h].slot;
      // A day takes 192 bytes, 24 hours of four 16-bit values. Day 1, hour 2 lies at 82 + 192 + 16
      // = 290 in the record.
      const std::size_t cell = at + kHourlyAt + std::size_t(192 * d + 8 * h);
      Put<std::int16_t>(out, cell, s[kSlotTemperature]);
      Put<std::int16_t>(out, cell + 2, s[kSlotDiffuse]);
      Put<std::int16_t>(out, cell + 4, s[kSlotDirect]);
      // Tenths of km/h become tenths of m/s, cut to a whole number: 360 is stored as 100, and 50
      // as 13.
      Put<std::int16_t>(out, cell + 6, std::int16_t(s[kSlotWindSpeed] * 1000 / 3600));
    }
  std::memcpy(out.data() + at + kMonthlyAt, r.monthly, sizeof r.monthly);
  Put<std::int32_t>(out, at + kDesignSkyAt, r.designSkyIlluminance);
  return SaveWeatherOutput(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()),
                           "Error: Could not create location file.", error);
}

int ListLocFile(const std::string& path, std::vector<std::string>& places, std::string& error) {
  std::string bytes;
  int count = 0;
  if (!LoadLibrary(path, bytes, count, error)) return 0;
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + kLocHeaderSize + kLocRecordSize * std::size_t(i);
    list.push_back(Text32(data) + ", " + Text32(data + 32));
  }
  places.swap(list);
  return 1;
}

int ReadLocFile(WeatherDataClass& weather, const std::string& path, int index, std::string& error) {
  std::string bytes;
  int count = 0;
  if (!LoadLibrary(path, bytes, count, error)) return 0;
  if (index < 0 || index >= count) {
    error = "Error: The location file holds no place number " + std::to_string(index + 1) + ".";
    return 0;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + kLocHeaderSize + kLocRecordSize * std::size_t(index);
  const float latitude = Get<float>(data, 64), longitude = Get<float>(data, 68);
  const float meridian = Get<float>(data, 72), altitude = Get<float>(data, 76);
  const std::uint16_t graphDay = Get<std::uint16_t>(data, 80);
  const std::uint8_t* parts = weather.loadParts;
  // The site values matter only when they are to be loaded. The ranges are written as negated
  // tests so that a NaN, which fails every comparison, is refused too.
  if (parts[kLoadDetails] &&
      (!(latitude >= -90 && latitude <= 90) || !(longitude >= -180 && longitude <= 180) ||
       !(meridian >= -180 && meridian <= 180) || !(altitude > -1000 && altitude < 10000) || graphDay > 364)) {
    error = "Error: The place's site values in the location file are out of range.";
    return 0;
  }
  LocationData& r = weather.record;
  // This switch governs the four below it: without kLoadHourly, ticking temperature or wind alone
  // loads nothing.
  if (parts[kLoadHourly]) {
    for (int d = 0; d < kClimateDays; ++d)
      for (int h = 0; h < kClimateHours; ++h) {
        std::int16_t* s = r.hourly[d][h].slot;
        const std::size_t cell = kHourlyAt + std::size_t(192 * d + 8 * h);
        if (parts[kLoadTemperature]) s[kSlotTemperature] = Get<std::int16_t>(data, cell);
        if (parts[kLoadHumidity]) s[kSlotHumidity] = 50;
        if (parts[kLoadSolar]) {
          s[kSlotDiffuse] = Get<std::int16_t>(data, cell + 2);
          s[kSlotDirect] = Get<std::int16_t>(data, cell + 4);
        }
        if (parts[kLoadWind]) {
          // Back to tenths of km/h. A stored 100 gives 360 again, but 13 gives 46, so a speed of
          // 50 does not survive a round trip exactly.
          s[kSlotWindSpeed] = std::int16_t(Get<std::int16_t>(data, cell + 6) * 36 / 10);
          // The library holds no direction: every hour reads as from the
          // north (sector 0), not as calm, so the speeds still count.
          s[kSlotWindDirection] = 0;
        }
      }
  }
  if (parts[kLoadMonthly]) std::memcpy(r.monthly, data + kMonthlyAt, sizeof r.monthly);
  if (parts[kLoadDetails]) {
    // All 32 bytes are cleared and 31 copied, which keeps a closing zero and removes the rest of a
    // longer old name.
    std::memset(r.name, 0, 32);
    std::memset(r.place, 0, 32);
    std::memcpy(r.name, data, 31);
    std::memcpy(r.place, data + 32, 31);
    r.longitude = longitude;
    r.timeZoneMeridian = meridian;
    r.latitude = latitude;
    r.altitude = altitude;
    r.designSkyIlluminance = Get<std::int32_t>(data, kDesignSkyAt);
    r.SetGraphDay(graphDay);
  }
  weather.fileName.clear();
  weather.modified = 1;
  // Called last, when the record holds all the new values.
  weather.DataReplaced();
  return 1;
}
