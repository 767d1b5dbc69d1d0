#include "tools/weather/skyvane_dde.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/text_compare.h"
#include "tools/weather/weather_data.h"

namespace {

bool StartsWith(const QByteArray& text, const char* word) {
  const QByteArray prefix(word);
  return text.size() >= prefix.size() && BaseDDEClass::MatchesString(text.left(prefix.size()), prefix);
}

// "name,place": runs of commas are one separator and leading ones are
// skipped; a missing piece leaves its text as it was.
void SetNames(WeatherDataClass& weather, const QByteArray& arguments) {
  QList<QByteArray> pieces;
  for (const QByteArray& piece : arguments.split(','))
    if (!piece.isEmpty()) pieces.push_back(piece);
  // The record's fields hold 31 bytes: cut there, never inside a character.
  const auto cut = [](const QByteArray& piece) {
    const std::string text = piece.trimmed().toStdString();
    return text.substr(0, TextCutLength(text, 31));
  };
  if (pieces.size() > 0) weather.SetName(cut(pieces[0]));
  if (pieces.size() > 1) weather.SetPlace(cut(pieces[1]));
}

// Reads up to four blank-separated numbers in order, stopping at the first
// that does not parse (as a scanf would). Values outside the angle ranges
// are not taken: a peer cannot put the site off the globe.
void SetPosition(WeatherDataClass& weather, const QByteArray& arguments, bool* redraw) {
  const QList<QByteArray> words = arguments.simplified().split(' ');
  float values[3] = {weather.record.latitude, weather.record.longitude, weather.record.timeZoneMeridian};
  // The meridian spans the zones of the world, -12 h to +14 h (the Line
  // Islands lie east of the date line).
  const float lows[3] = {-90.0f, -180.0f, -180.0f};
  const float highs[3] = {90.0f, 180.0f, 210.0f};
  int flag = 0;
  for (int i = 0; i < 4 && i < words.size(); ++i) {
    bool ok = false;
    if (i < 3) {
      const float value = words[i].toFloat(&ok);
      if (!ok) break;
      if (std::isfinite(value) && value >= lows[i] && value <= highs[i]) values[i] = value;
    } else {
      const int value = words[i].toInt(&ok);
      if (!ok) break;
      flag = value;
    }
  }
  weather.record.latitude = values[0];
  weather.record.longitude = values[1];
  weather.record.timeZoneMeridian = values[2];
  if (redraw) *redraw = flag > 0;
}

}  // namespace

bool SkyvaneDDEClass::RunCommand(WeatherDataClass& weather, const QByteArray& text, bool* isPosition, bool* redraw) {
  const QByteArray arguments = SkipFirstWord(text);
  if (StartsWith(text, "setlocname")) {
    SetNames(weather, arguments);
    if (isPosition) *isPosition = false;
    return true;
  }
  if (StartsWith(text, "setlocation")) {
    SetPosition(weather, arguments, redraw);
    if (isPosition) *isPosition = true;
    return true;
  }
  return false;
}

int32_t SkyvaneDDEClass::ExecuteCommand(const QByteArray& topic, const QByteArray& text) {
  (void)topic;
  bool isPosition = false, redraw = false;
  if (!RunCommand(weather_, text, &isPosition, &redraw)) return olx::dde::kNotProcessed;
  if (isPosition) {
    if (positionChanged) positionChanged(redraw);
  } else if (namesChanged) {
    namesChanged();
  }
  return olx::dde::kAcknowledged;
}

QByteArray SkyvaneDDEClass::LocationText(const WeatherDataClass& weather) {
  char numbers[128];
  std::snprintf(numbers, sizeof(numbers), "%0.4f %0.4f %0.2f %0.1f", weather.record.latitude, weather.record.longitude,
                weather.record.timeZoneMeridian, weather.record.altitude);
  return QByteArray(weather.record.name, int(qstrnlen(weather.record.name, sizeof(weather.record.name)))) + ',' +
         QByteArray(weather.record.place, int(qstrnlen(weather.record.place, sizeof(weather.record.place)))) + '\t' +
         numbers;
}

std::optional<QByteArray> SkyvaneDDEClass::Request(const QByteArray& topic, const QByteArray& item) {
  (void)topic;
  if (!MatchesString(item, "location")) return std::nullopt;
  return LocationText(weather_);
}
