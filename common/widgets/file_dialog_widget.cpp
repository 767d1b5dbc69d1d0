#include "common/widgets/file_dialog_widget.h"

#include "common/file_dialog.h"
#include "common/widgets/dialog_owner.h"
#include "common/widgets/name_typed_file_dialogs.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A save dialog takes only a path whose folder exists: a name typed into a
// missing folder is refused in the dialog, which stays open, rather than
// handed on to a writer that cannot create it.
class PathCheckedFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == QFileDialog::AcceptOpen && files.size() == 1) TakeTheFiltersExtension(files.first());
    if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty()) {
      const QDir folder = QFileInfo(files.first()).absoluteDir();
      if (!folder.exists()) {
        QMessageBox::warning(this, windowTitle(),
                             QDir::toNativeSeparators(folder.absolutePath()) +
                                 "\nThis folder does not exist.\nCheck the path and try again.");
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  // A name typed without an extension that names no file is taken with an
  // extension of the chosen type when that file exists: "house" opens
  // "house.zon" under "(*.zon)", as the readers themselves add it.
  void TakeTheFiltersExtension(const QString& typed) {
    const QFileInfo info(typed);
    if (info.exists() || !info.suffix().isEmpty()) return;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (auto it = pattern.globalMatch(selectedNameFilter()); it.hasNext();) {
      const QString candidate = typed + QLatin1Char('.') + it.next().captured(1);
      if (QFileInfo(candidate).isFile()) {
        // The name box is what the dialog reads (selectFile leaves it alone
        // while it has the keys).
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(candidate);
        else selectFile(candidate);
        return;
      }
    }
  }
};

FileDialogAnswer RunDialog(QWidget* parent, const FileDialogRequest& request) {
  PathCheckedFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  TypeFilesByName(dialog);
  QStringList filters;
  for (const auto& [description, patterns] : request.filters)
    filters << QString::fromStdString(description + " (" + patterns + ")");
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  if (request.mode == kFileDialogSave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!request.fileName.empty() && request.fileName.find('*') == std::string::npos)
    dialog.selectFile(QString::fromStdString(request.fileName));
  FileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.path = dialog.selectedFiles().first().toStdString();
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (answer.filterIndex < 1) answer.filterIndex = 1;
  return answer;
}

}  // namespace

void InstallFileDialog(QWidget* parent) {
  QPointer<QWidget> owner = parent;
  SetFileDialogFunction([owner](const FileDialogRequest& request) { return RunDialog(DialogOwner(owner), request); });
}

int FocusAndSelectAll(QWidget* edit) {
  if (!edit || edit->focusPolicy() == Qt::NoFocus || !edit->isEnabled()) return 0;
  edit->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit)) spin->selectAll();
  return 1;
}
