#pragma once
// The weather program's message service "SKYVANE": other programs (the
// place search above all) set the site's name and position with the execute
// commands "setlocname NAME,PLACE" and "setlocation LAT LON MERIDIAN FLAG".
// The meridian is in degrees (15 an hour, east positive), the one unit of
// the exchange across the suite. Anything else is answered "not processed".
// A request for the item "location" gives the site as
// "NAME,PLACE\tLAT LON MERIDIAN ALTITUDE".
#include <functional>

#include "common/dde_server.h"

class WeatherDataClass;

class SkyvaneDDEClass : public BaseDDEClass {
 public:
  // Execute texts are cut to 255 bytes.
  static constexpr int kExecuteLimit = 255;
  static constexpr const char* kServiceName = "SKYVANE";

  explicit SkyvaneDDEClass(WeatherDataClass& weather) : BaseDDEClass(kExecuteLimit), weather_(weather) {}

  // Called after a command changed the site: the names (setlocname) or the
  // position (setlocation, with its redraw flag).
  std::function<void()> namesChanged;
  std::function<void(bool redraw)> positionChanged;

  // The two commands on the weather data, as the service runs them; false
  // for a text that is neither.
  static QByteArray LocationText(const WeatherDataClass& weather);
  static bool RunCommand(WeatherDataClass& weather, const QByteArray& text, bool* isPosition = nullptr,
                         bool* redraw = nullptr);

 protected:
  int32_t ExecuteCommand(const QByteArray& topic, const QByteArray& text) override;
  std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item) override;

 private:
  WeatherDataClass& weather_;
};
