#pragma once
// Saving the weather program's data and pictures: the type goes by the file
// extension (WEA weather file, CSV separated values, MSY monthly summary
// appended, LOC one-place location library, PNG and SVG pictures of the
// display).
#include <QByteArray>
#include <QString>

#include <functional>

class WeatherDataClass;

enum class SaveKind { Unknown, Weather, Separated, MonthlySummary, LocationLibrary, Png, Svg };

SaveKind SaveKindOf(const QString& path);
// The file dialog's filters, in the order of SaveKind from Weather on.
QString SaveFilters();
// The extension a filter chosen in the dialog gives a name without one.
QString ExtensionOfFilter(const QString& filter);

// Writes the file; false with the reason in *error. Pictures come from
// `picture` as the file's bytes (the display as shown for PNG, drawn again
// dark on white for SVG; empty when none could be made) and are written
// like every other file, whole or not at all.
bool SaveWeatherFile(WeatherDataClass& weather, const QString& path,
                     const std::function<QByteArray(SaveKind kind)>& picture, QString* error);
