#include "tools/weather/ui/weather_open.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

#include "tools/weather/location_library.h"
#include "tools/weather/ui/import_dialog.h"
#include "tools/weather/ui/token_list_dialog.h"
#include "tools/weather/weather_text.h"

int AskSeparatorQuestion(QWidget* parent, const std::string& text, const std::string& caption) {
  const auto answer = QMessageBox::question(parent, QString::fromStdString(caption), QString::fromStdString(text),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  return answer == QMessageBox::Yes ? kAnswerYes : answer == QMessageBox::No ? kAnswerNo : kAnswerCancel;
}

namespace {

void ShowError(QWidget* parent, const std::string& text) {
  QMessageBox::warning(parent, "Skyvane: File Error.", QString::fromStdString(text));
}

// The place and parts of a location library: true when one was chosen.
bool ChooseLibraryPlace(QWidget* parent, const std::vector<std::string>& places, WeatherDataClass& weather,
                        int& index) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Skyvane: Location Library");
  auto* list = new QListWidget(&dialog);
  list->setObjectName("LocationList");
  for (const std::string& p : places) list->addItem(QString::fromLatin1(p.c_str()));
  list->setCurrentRow(0);
  const char* names[kLoadPartCount] = {"Details", "Monthly Summary", "Hourly Data", "Temperature", "Humidity",
                                       "Solar", "Wind"};
  QCheckBox* boxes[kLoadPartCount];
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  for (int i = 0; i < kLoadPartCount; ++i) {
    boxes[i] = new QCheckBox(names[i], &dialog);
    boxes[i]->setChecked(weather.loadParts[i] != 0);
    layout->addWidget(boxes[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return false;
  for (int i = 0; i < kLoadPartCount; ++i) weather.loadParts[i] = boxes[i]->isChecked() ? 1 : 0;
  index = list->currentRow();
  return true;
}

}  // namespace

int OpenWeatherFileWithDialogs(QWidget* parent, WeatherDataClass& weather, const QString& path, int type) {
  const std::string file = path.toStdString();
  ImportFormatTable& format = ImportFormat();
  if (format.Signatures().empty()) RegisterWeatherSignatures(format);
  int kind = kDetectCancelled;
  DetectionPreview preview;
  if (type == kOpenWeatherFile)
    kind = kDetectWeatherFile;
  else if (type == kOpenSeparated)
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
    ShowError(parent, "ERROR: Could not open specified file:\n" + file);
    return 0;
  }
  if (kind == kDetectCancelled) return 0;
  if (kind == kDetectLocationLibrary) {
    std::vector<std::string> places;
    std::string error;
    int index = 0;
    if (!ListLocFile(file, places, error)) {
      ShowError(parent, error);
      return 0;
    }
    if (!ChooseLibraryPlace(parent, places, weather, index)) return 0;
    if (!ReadLocFile(weather, file, index, error)) {
      ShowError(parent, error);
      return 0;
    }
    return 1;
  }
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
    text.resize(std::min<std::size_t>(text.size(), 64 * 1024));
    SeparatedDialog dialog(list, text, parent);
    if (kind == kDetectEnergyPlus) dialog.setWindowTitle("Skyvane: Load EnergyPlus Weather Data...");
    if (dialog.exec() != QDialog::Accepted) return 0;
  }
  const ImportResult result = ImportWeatherFile(weather, file, kind, format, list);
  if (!result.ok) {
    ShowError(parent, result.message);
    return 0;
  }
  return 1;
}
