#pragma once
// The weather program's year of weather for one place (the shared climate
// record) and the state of its displays. One global instance (WeatherData)
// lives for the whole run; every reader writes into its record and every
// chart reads it.
#include <cstdint>
#include <string>

#include "common/location_data.h"
#include "tools/weather/hourly_table.h"

// Which parts of a location-library place to load.
enum LoadPart : int {
  kLoadDetails = 0,
  kLoadMonthly = 1,
  kLoadHourly = 2,
  kLoadTemperature = 3,
  kLoadHumidity = 4,
  kLoadSolar = 5,
  kLoadWind = 6,
  kLoadPartCount = 7
};

class WeatherDataClass {
 public:
  WeatherDataClass();

  // The weather file: 1, or 0 with the reason in error (record untouched on
  // a failed read, modified flag kept on a failed write).
  int ReadWeaFile(const std::string& path, std::string& error);
  int WriteWeaFile(const std::string& path, std::string& error);
  // Appends the place's lines to a monthly summary file: 1, or 0.
  int AppendMonthlySummary(const std::string& path, std::string& error) const;

  // Recomputes the monthly table from the hourly one and sets the modified flag.
  int CalcMonthlyTable();
  // Random noise on the hourly table (values kept in their ranges).
  int AddRandomJitter();
  // The day of the extreme daily value of a kind 0..8.
  int FindDesignDay(int kind) const;

  // Takes over an importer's year and site: the hourly table, the site
  // values the file gave, the monthly table recomputed when asked; the file
  // name is emptied and the data marked modified.
  void TakeImport(const HourlyTable& hours, const ImportedSite& site, bool recompute);
  // The site for solar geometry.
  ImportSite Site() const;
  // After any replacement of the data: the climate class and wind tables
  // are computed again on the next display.
  void DataReplaced();

  // Site names as text.
  std::string Name() const;
  std::string Place() const;
  void SetName(const std::string& name);
  void SetPlace(const std::string& place);

  float chartYUnit = 0.0f;
  float chartXUnit = 0.0f;
  std::string fileName;
  LocationData record;
  float windValues[16][10] = {};
  float windShares[16][10] = {};
  int hourFrom = 0, hourTo = 23;
  int monthFrom = 0, monthTo = 11;
  int windStatistic = 0;
  int showPercentages = 0;
  int firstDay = 0, lastDay = 364;
  int comfortBand = 1;
  int comfortModel = 0;
  int runningMeans = 1;
  int hourlyComponent = 0;
  float windTableValid = 0.0f;
  float passiveTable[13][7] = {};
  int climateClass = -1;
  int weeklySmoothing = 1;
  int displayCode = 0;
  int highlightedItem = 0, requestedItem = 0;
  int modified = 0;
  int windPanels = 1;
  std::uint8_t loadParts[kLoadPartCount] = {1, 1, 1, 1, 1, 1, 1};
  int displayFlags[8] = {};
};

// The program's weather data.
extern WeatherDataClass WeatherData;
