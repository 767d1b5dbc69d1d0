/*
 * Turns a file name's extension into a kind of output and writes the weather data or a picture
 * accordingly. The same classification serves the window, which uses it to complete a typed name,
 * to decide whether to ask about replacing a file and to pick the status text. The filter lists
 * feed the dialogs, and the saving function hands each kind to its own writer, gathering their
 * failures into one error text.
 */
#include "tools/weather/ui/skyvane_files.h"

#include <QFileInfo>

#include <string>

#include "tools/weather/location_library.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_text.h"

// Only what follows the last dot counts, in any case: "year.WEA" is Weather, while
// "tmy_45.000_8.000" has the suffix "000" and is Unknown.
SaveKind SaveKindOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "wea") return SaveKind::Weather;
  if (suffix == "csv") return SaveKind::Separated;
  if (suffix == "msy") return SaveKind::MonthlySummary;
  if (suffix == "loc") return SaveKind::LocationLibrary;
  if (suffix == "png") return SaveKind::Png;
  if (suffix == "svg") return SaveKind::Svg;
  if (suffix == "bmp") return SaveKind::Bmp;
  return SaveKind::Unknown;
}

QString SaveFilters() {
  // One pattern per filter: ExtensionOfFilter takes everything from the dot to the closing
  // parenthesis.
  return "Weather Data File (*.wea);;Column Separated Data (*.csv);;Lifemet Monthly Summary (*.msy);;"
         "Location Library File (*.loc);;Scalable Vector Graphics (*.svg);;Window Bitmap (*.bmp);;"
         "PNG Picture (*.png)";
}

QStringList OpenFilters() {
  return {"Skyvane Data (*.wea *.WEA)",
          "Fixed Format Weather Files (*)",
          "Separated Value Files (*)",
          "EnergyPlus Weather Files (*.epw *.EPW)",
          "Linear Row Data Files (*.wfl *.WFL)",
          "All Files (*)"};
}

QString SavedPictureText(SaveKind kind) {
  if (kind == SaveKind::Svg) return "Metafile Saved.";
  if (kind == SaveKind::Bmp || kind == SaveKind::Png) return "Bitmap Saved.";
  // Empty makes the window show "Saved" with the file name instead.
  return QString();
}

QString ExtensionOfFilter(const QString& filter) {
  const int star = filter.indexOf("*.");
  // For "Weather Data File (*.wea)" the star is at 19 and the parenthesis at 24, so four
  // characters, ".wea", are taken.
  return star < 0 ? QString() : filter.mid(star + 1, filter.indexOf(')', star) - star - 1);
}

bool SaveWeatherFile(WeatherDataClass& weather, const QString& path,
                     const std::function<QByteArray(SaveKind kind)>& picture, QString* error) {
  const std::string file = path.toStdString();
  std::string message;
  // A writer that succeeds returns at once; a break leads to the shared error text at the end.
  // *error is set only on failure.
  switch (SaveKindOf(path)) {
    case SaveKind::Weather:
      if (weather.WriteWeaFile(file, message)) return true;
      break;
    case SaveKind::Separated: {
      // Comma-separated values, as the type's name says, when no columns
      // were chosen.
      SeparatedClass& list = SeparatedExportList();
      if (list.Count() == 0) SetCommaSeparatedColumns(list);
      const ImportSite site{weather.record.latitude, weather.record.longitude, weather.record.timeZoneMeridian};
      if (WriteSeparatedValuesFile(list, &weather.record.hourly[0][0].slot[0], site, file, message)) return true;
      break;
    }
    case SaveKind::MonthlySummary:
      if (weather.AppendMonthlySummary(file, message)) return true;
      break;
    case SaveKind::LocationLibrary:
      if (WriteLocFile(weather, file, message)) return true;
      break;
    case SaveKind::Png:
    case SaveKind::Bmp:
    case SaveKind::Svg: {
      // Calling an empty std::function would throw, so a missing `picture` counts as no bytes.
      const QByteArray bytes = picture ? picture(SaveKindOf(path)) : QByteArray();
      if (bytes.isEmpty()) {
        *error = "ERROR: Could not make the picture.";
        return false;
      }
      // The size is passed explicitly because picture bytes may contain zeros.
      if (SaveWeatherOutput(file, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            "ERROR: Could not write " + file, message))
        return true;
      break;
    }
    case SaveKind::Unknown:
      *error = "ERROR: Unknown file type - use .wea, .csv, .msy, .loc, .svg, .bmp or .png:\n" + path;
      return false;
  }
  *error = QString::fromStdString(message.empty() ? "ERROR: Could not write " + file : message);
  return false;
}
