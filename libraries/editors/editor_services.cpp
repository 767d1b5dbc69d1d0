/*
 * Answers the element editor's requests with modal Qt message, input, colour and print dialogs,
 * and sends file choices to ShowFileDialog. Filter codes are turned into one filter string per
 * dialog, and the caller gets back the chosen path or an empty string. Button sets, icons and
 * results are translated between the EditorServices numbers and Qt's, so callers never handle Qt
 * values. No state is kept between calls, and an argument passed by reference for an answer keeps
 * its old value when a file, text or colour dialog is cancelled.
 */
#include "libraries/editors/editor_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QUrl>

#include "common/file_dialog.h"
#include "common/program_paths.h"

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

std::string BarFileFilters(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) {
    const std::string text = FileFilterText(c);
    // The last pair of brackets holds the patterns, so code 2 becomes "Material Library Files
    // (*.lib *.LIB)|*.lib *.LIB|". A text without brackets falls back to "*".
    const size_t open = text.rfind('(');
    const size_t close = text.rfind(')');
    const std::string patterns =
        open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : std::string("*");
    out += text + "|" + patterns + "|";
  }
  return out;
}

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
  // Whatever is not Yes, No or Cancel counts as OK, which also covers the box with a single
  // button.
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
  // The message box owns the check box, so its state has to be read while the box still exists.
  dontShow = check->isChecked();
  return kResultOk;
}

std::string QtEditorServices::OpenFile(QWidget*, const std::string& title, const std::vector<int>& filters,
                                       const std::string& folder, int& filterIndex) {
  // The program's own file dialog: the one every other command uses, which
  // the program keeps shut while another program's command or a script runs.
  std::string path = folder.empty() ? std::string() : folder + "/";
  // path goes in as the starting place and comes back as the chosen file. An index of 0 or less
  // means nothing was chosen, and filterIndex is then left alone.
  const int index = ShowFileDialog(path, kFileDialogOpen, BarFileFilters(filters), 1, title);
  if (index <= 0) return {};
  filterIndex = index;
  return path;
}

std::string QtEditorServices::SaveFile(QWidget*, const std::string& title, const std::vector<int>& filters,
                                       const std::string& fileName, int& filterIndex) {
  std::string path = fileName;
  // The suggested name is edited in a copy, so the caller's fileName stays as it was.
  const int index = ShowFileDialog(path, kFileDialogSave, BarFileFilters(filters), 1, title);
  if (index <= 0) return {};
  filterIndex = index;
  return path;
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
  // Red sits in the lowest byte: 0x00FF8000 splits into red 0, green 128 and blue 255. The result
  // is packed again in the same order.
  const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  QColor chosen = QColorDialog::getColor(start, parent);
  // An invalid colour is how the Qt dialog reports Cancel.
  if (!chosen.isValid()) return false;
  colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  return true;
}

bool QtEditorServices::SetupPrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtEditorServices::ShowHelp(const std::string& topic) {
  // Without the program's help window: the page of the help set in the
  // shared data folder, or a clear message when it is not installed.
  const QString path = QString::fromStdString(SharedDataFolder() + "/help/" + topic);
  if (!QFileInfo::exists(path)) {
    QMessageBox::warning(QApplication::activeWindow(), "Orielux", "The help page is not installed:\n" + path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtEditorServices::ShowStatusDetail(const std::string&) {}

// Asks for the keyboard's state at this moment, not the state at the last event Qt handled.
bool QtEditorServices::CtrlHeld() { return QApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
