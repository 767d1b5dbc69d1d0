/*
 * Turns a path and an open type into a file kind, asks the user what that kind needs, and hands
 * the file to the importer. The kind comes either straight from the type or from signature
 * detection, and it then decides which dialog appears. The import dialogs are given the same
 * format table and column list that the import receives afterwards, so they must run before it.
 * Cancelling either of them returns 0 before the import is reached.
 */
#include "tools/weather/ui/weather_open.h"

#include <QMessageBox>

#include "tools/weather/ui/import_dialog.h"
#include "tools/weather/ui/location_box.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/weather_text.h"

int AskSeparatorQuestion(QWidget* parent, const std::string& text, const std::string& caption) {
  const auto answer = QMessageBox::question(parent, QString::fromStdString(caption), QString::fromStdString(text),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Escape or closing the box comes back as Cancel, since that button is present, so whatever is
  // neither Yes nor No maps to kAnswerCancel.
  return answer == QMessageBox::Yes ? kAnswerYes : answer == QMessageBox::No ? kAnswerNo : kAnswerCancel;
}

int OpenTypeOfNamedFile(const QString& path, bool dropped) {
  const int dot = path.lastIndexOf('.');
  // A dot with a slash somewhere after it belongs to a folder name: in "/data.v2/readme" the last
  // dot is at 5 and a slash at 8, so the suffix is empty.
  const QString suffix = dot < 0 || path.indexOf('/', dot) >= 0 ? QString() : path.mid(dot + 1).toLower();
  if (suffix == "wfl") return kOpenLinearRows;
  if (dropped && suffix == "csv") return kOpenSeparated;
  return kOpenDetect;
}

namespace {

void ShowError(QWidget* parent, const std::string& text) {
  QMessageBox::warning(parent, "Skyvane: File Error.", QString::fromStdString(text));
}

}  // namespace

int OpenWeatherFileWithDialogs(QWidget* parent, WeatherDataClass& weather, const QString& path, int type,
                               const std::function<void(const QString&)>& status) {
  const std::string file = path.toStdString();
  ImportFormatTable& format = ImportFormat();
  // The table outlives this call, so the signatures are registered only while it holds none;
  // otherwise each opened file would register them again.
  if (format.Signatures().empty()) RegisterWeatherSignatures(format);
  int kind = kDetectCancelled;
  DetectionPreview preview;
  if (type == kOpenWeatherFile) {
    // A file that begins with another of this program's signatures (a
    // location library saved here, station observations, an EnergyPlus
    // file) is opened as what it is, not refused as a weather file.
    kind = DetectFileFormat(file, format, [](const std::string&, const std::string&) { return kAnswerCancel; },
                            &preview);
    // Whatever else detection returned, unreadable and cancelled included, becomes a weather file
    // here, so the import gives the verdict on it.
    if (kind != kDetectLocationLibrary && kind != kDetectStationObservations && kind != kDetectEnergyPlus)
      kind = kDetectWeatherFile;
  } else if (type == kOpenSeparated)
    kind = kDetectSeparatedValues;
  else if (type == kOpenLinearRows)
    kind = kImportLinearRows;
  else
    kind = DetectFileFormat(file, format,
                            [parent](const std::string& text, const std::string& caption) {
                              return AskSeparatorQuestion(parent, text, caption);
                            },
                            &preview);
  if (kind == kDetectUnreadable) {
    ShowError(parent, preview.error.empty() ? "ERROR: Could not open specified file:\n" + file : preview.error);
    return 0;
  }
  if (kind == kDetectCancelled) return 0;
  // The result is passed on as this function's own, and the import below is skipped.
  if (kind == kDetectLocationLibrary) return ShowLocationLibrary(parent, weather, file);
  if (kind == kDetectFixedColumns) {
    ImportDialog dialog(format, preview, parent);
    if (dialog.exec() != QDialog::Accepted) return 0;
  }
  SeparatedClass& list = SeparatedImportList();
  if (kind == kDetectEnergyPlus || kind == kDetectTmy3 || kind == kDetectSeparatedValues) {
    if (kind == kDetectEnergyPlus) SetEnergyPlusColumns(list);
    if (kind == kDetectTmy3) SetTmy3Columns(list);
    std::string text, error;
    if (!ReadWeatherText(file, text, error)) {
      ShowError(parent, error);
      return 0;
    }
    // The dialog gets no more than the first 64 KB. The import is not cut short by this, as it is
    // given the path and not this text.
    text.resize(std::min<std::size_t>(text.size(), 64 * 1024));
    // A file this program exported names its columns in its first line.
    if (kind == kDetectSeparatedValues) {
      LineCursor lines(text);
      std::string_view first;
      if (lines.Next(first)) ColumnsFromHeading(first, list);
    }
    SeparatedDialog dialog(list, text, parent);
    if (kind == kDetectEnergyPlus) dialog.setWindowTitle("Skyvane: Load EnergyPlus Weather Data...");
    if (dialog.exec() != QDialog::Accepted) return 0;
  }
  if (status && kind != kDetectWeatherFile)
    status(kind == kDetectEnergyPlus ? "Loading EPW File..." : "Scanning File");
  const ImportResult result = ImportWeatherFile(weather, file, kind, format, list);
  // Sent before the result is checked, so a refused file does not leave the loading message
  // standing.
  if (status && kind != kDetectWeatherFile) status("Idle");
  if (!result.ok) {
    ShowError(parent, result.message);
    return 0;
  }
  // An accepted file may carry a note on what was made of it (a year
  // filled out from the last reading): the user hears it before relying on
  // the numbers.
  if (!result.message.empty())
    QMessageBox::information(parent, "Skyvane: File Import.", QString::fromStdString(result.message));
  return 1;
}
