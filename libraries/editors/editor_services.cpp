#include "libraries/editors/editor_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QUrl>

std::string FileFilterText(int code) {
  switch (code) {
    case 1: return "Orielux Model Files (*.olx *.OLX)";
    case 2: return "Material Library Files (*.lib *.LIB)";
    case 4: return "Element Library Files (*.elf *.ELF)";
    case 16: return "IES Lighting Data (*.ies *.IES)";
    case 22: return "24Hr Profile Data (*.pfl *.PFL)";
    case 32: return "Bitmap Picture (*.bmp *.BMP)";
    case 33: return "SVG Picture (*.svg *.SVG)";
    case 37: return "JPEG Image (*.jpg *.jpeg *.JPG)";
    default: return "All Files (*)";
  }
}

std::string JoinFileFilters(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) {
    if (!out.empty()) out += ";;";
    out += FileFilterText(c);
  }
  return out;
}

namespace {

QStringList FilterList(const std::vector<int>& codes) {
  QStringList list;
  for (int c : codes) list << QString::fromStdString(FileFilterText(c));
  return list;
}

}  // namespace

int QtEditorServices::ShowMessage(QWidget* parent, const std::string& text, int buttons, int icon) {
  QMessageBox box(parent);
  box.setWindowTitle("Orielux");
  box.setText(QString::fromLatin1(text.c_str()));
  box.setIcon(icon == kIconQuestion ? QMessageBox::Question
              : icon == kIconWarning ? QMessageBox::Warning
              : icon == kIconInformation ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
  switch (buttons) {
    case kButtonsOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kButtonsYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case kButtonsYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return kResultYes;
    case QMessageBox::No: return kResultNo;
    case QMessageBox::Cancel: return kResultCancel;
    default: return kResultOk;
  }
}

int QtEditorServices::ShowMessageOnce(QWidget* parent, const std::string& text, int icon, bool& dontShow) {
  QMessageBox box(parent);
  box.setWindowTitle("Orielux");
  box.setText(QString::fromLatin1(text.c_str()));
  box.setIcon(icon == kIconWarning ? QMessageBox::Warning : QMessageBox::Information);
  auto* check = new QCheckBox("&Don't show me this again.");
  box.setCheckBox(check);
  box.exec();
  dontShow = check->isChecked();
  return kResultOk;
}

std::string QtEditorServices::OpenFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                                       int& filterIndex) {
  QFileDialog dialog(parent, QString::fromStdString(title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(FilterList(filters));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  filterIndex = int(FilterList(filters).indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().front().toStdString();
}

std::string QtEditorServices::SaveFile(QWidget* parent, const std::string& title, const std::vector<int>& filters,
                                       const std::string& fileName, int& filterIndex) {
  QFileDialog dialog(parent, QString::fromStdString(title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(FilterList(filters));
  dialog.selectFile(QString::fromStdString(fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  filterIndex = int(FilterList(filters).indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().front().toStdString();
}

bool QtEditorServices::InputText(QWidget* parent, const std::string& title, const std::string& prompt,
                                 std::string& text) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent, QString::fromStdString(title), QString::fromStdString(prompt),
                                         QLineEdit::Normal, QString::fromStdString(text), &ok);
  if (ok) text = answer.toStdString();
  return ok;
}

bool QtEditorServices::ChooseColour(QWidget* parent, std::int32_t& colour) {
  const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  QColor chosen = QColorDialog::getColor(start, parent);
  if (!chosen.isValid()) return false;
  colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  return true;
}

bool QtEditorServices::SetupPrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtEditorServices::ShowHelp(const std::string& topic) {
  // Opened beside the working folder: the editors are not given the main
  // program's help opener (its share folder) yet.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().filePath(QString::fromStdString(topic))));
}

void QtEditorServices::ShowStatusDetail(const std::string&) {}

bool QtEditorServices::CtrlHeld() { return QApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
