#pragma once
// Saving the weather program's data and pictures: the type goes by the file
// extension (WEA weather file, CSV separated values, MSY monthly summary
// appended, LOC one-place location library, SVG, BMP and PNG pictures of
// the display).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class WeatherDataClass;

enum class SaveKind { Unknown, Weather, Separated, MonthlySummary, LocationLibrary, Png, Svg, Bmp };

SaveKind SaveKindOf(const QString& path);
// The save dialog's filters: the weather file first, then separated
// values, the monthly summary, the location library, the vector picture and
// the bitmaps.
QString SaveFilters();
// The open dialog's filters; the n-th (from 0) opens as type n + 1
// (OpenType), the last one ("All Files") detects the format.
QStringList OpenFilters();
// The status text after a picture was saved: "Metafile Saved." for the
// vector picture, "Bitmap Saved." for the bitmaps, empty for the data files.
QString SavedPictureText(SaveKind kind);
// The extension a filter chosen in the dialog gives a name without one.
QString ExtensionOfFilter(const QString& filter);

// Writes the file; false with the reason in *error. Pictures come from
// `picture` as the file's bytes (the display as shown for PNG, drawn again
// dark on white for SVG; empty when none could be made) and are written
// like every other file, whole or not at all.
bool SaveWeatherFile(WeatherDataClass& weather, const QString& path,
                     const std::function<QByteArray(SaveKind kind)>& picture, QString* error);
