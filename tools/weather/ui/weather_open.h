#pragma once
// Opening a weather file of any kind with the user: the detector's separator
// question, the fixed-format and separated-value dialogs (with the
// EnergyPlus and TMY3 column sets), the location-library place and parts,
// then the import into the weather data. Refused files show their reason
// and leave the data as it was.
#include <QString>

#include <functional>

#include "tools/weather/weather_import.h"

class QWidget;

// Open types of the Open dialog's filters: 0 or less detect, 1 weather
// file, 2 fixed format, 3 separated values, 4 EnergyPlus, 5 linear rows.
enum OpenType : int { kOpenDetect = 0, kOpenWeatherFile = 1, kOpenFixed = 2, kOpenSeparated = 3, kOpenEnergyPlus = 4,
                      kOpenLinearRows = 5 };

// How a file named on the command line or dropped on the window opens: a
// linear-row file (".wfl") has no signature to be detected by, so its
// extension chooses its reader; a dropped ".csv" goes straight to the
// separated-values columns; the rest are detected.
int OpenTypeOfNamedFile(const QString& path, bool dropped);

// 1 when the data were replaced (a note on how, such as a short file's year
// filled from its last reading, was shown), 0 when nothing happened
// (cancelled, refused or unreadable; the reason was shown). `status` hears what a text
// file's import is doing ("Scanning File", "Loading EPW File...").
int OpenWeatherFileWithDialogs(QWidget* parent, WeatherDataClass& weather, const QString& path, int type,
                               const std::function<void(const QString&)>& status = {});

// The separator question as a Yes/No/Cancel box: a DetectAnswer.
int AskSeparatorQuestion(QWidget* parent, const std::string& text, const std::string& caption);
