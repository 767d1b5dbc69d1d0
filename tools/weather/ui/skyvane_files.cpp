#include "tools/weather/ui/skyvane_files.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QBuffer>

#include <string>

#include "tools/weather/location_library.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_text.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error) {
  std::string reason;
  if (SaveWeatherOutput(path.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                        "ERROR: Could not write " + path.toStdString(), reason))
    return true;
  *error = QString::fromStdString(reason);
  return false;
}

}  // namespace

SaveKind SaveKindOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "wea") return SaveKind::Weather;
  if (suffix == "csv") return SaveKind::Separated;
  if (suffix == "msy") return SaveKind::MonthlySummary;
  if (suffix == "loc") return SaveKind::LocationLibrary;
  if (suffix == "png") return SaveKind::Png;
  if (suffix == "svg") return SaveKind::Svg;
  return SaveKind::Unknown;
}

QString SaveFilters() {
  return "Weather Files (*.wea);;Comma Separated Values (*.csv);;Monthly Summary (*.msy);;"
         "Location Library (*.loc);;PNG Picture (*.png);;SVG Picture (*.svg)";
}

QString ExtensionOfFilter(const QString& filter) {
  const int star = filter.indexOf("*.");
  return star < 0 ? QString() : filter.mid(star + 1, filter.indexOf(')', star) - star - 1);
}

bool SaveWeatherFile(WeatherDataClass& weather, const QString& path, const QSize& size,
                     const std::function<void(QPainter&, const QRect&, bool print)>& draw, QString* error) {
  const std::string file = path.toStdString();
  std::string message;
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
    case SaveKind::Png: {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      draw(painter, image.rect(), false);
      painter.end();
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!image.save(&buffer, "PNG")) {
        *error = "ERROR: Could not make the picture.";
        return false;
      }
      return WriteBytes(path, bytes, error);
    }
    case SaveKind::Svg: {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Skyvane");
      QPainter painter(&svg);
      painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
      draw(painter, QRect(QPoint(0, 0), size), true);
      painter.end();
      return WriteBytes(path, bytes, error);
    }
    case SaveKind::Unknown:
      *error = "ERROR: Unknown file type - use .wea, .csv, .msy, .loc, .png or .svg:\n" + path;
      return false;
  }
  *error = QString::fromStdString(message.empty() ? "ERROR: Could not write " + file : message);
  return false;
}
