/*
 * Runs modal file dialogs whose icons and type names come from each file's name, without opening
 * the file. The four public functions differ only in mode, filter and options. They pass these to
 * one helper, which builds the dialog, attaches the shared icon provider and waits for the user.
 * The dialog's file model then calls back into the provider for what it lists.
 */
#include "common/widgets/name_typed_file_dialogs.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeType>

// Only regular files are typed here; folders and other entries go to Qt's provider. The theme is
// asked for the exact icon, then for the type's generic one: for a PDF, "application-pdf", then
// "x-office-document".
QIcon NameTypedIconProvider::icon(const QFileInfo& info) const {
  if (!info.isFile()) return QAbstractFileIconProvider::icon(info);
  const QMimeType type = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  QIcon shown = QIcon::fromTheme(type.iconName());
  if (shown.isNull()) shown = QIcon::fromTheme(type.genericIconName());
  // The base class's overload for File needs no file information, so this last resort does not
  // look at the file either.
  return shown.isNull() ? QAbstractFileIconProvider::icon(File) : shown;
}

QString NameTypedIconProvider::type(const QFileInfo& info) const {
  if (!info.isFile()) return QAbstractFileIconProvider::type(info);
  const QMimeType type = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  return type.comment().isEmpty() ? type.name() : type.comment();
}

void TypeFilesByName(QFileDialog& dialog) {
  static auto* const icons = new NameTypedIconProvider;  // never freed: dialogs' models may read it to the end
  dialog.setIconProvider(icons);
}

namespace {

QStringList RunFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          QString* chosenFilter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                          QFileDialog::Options options) {
  QFileDialog dialog(parent, title, folder, filter);
  // Qt wants the options set before the other properties of the dialog.
  dialog.setOptions(options);
  TypeFilesByName(dialog);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(accept);
  if (chosenFilter && !chosenFilter->isEmpty()) dialog.selectNameFilter(*chosenFilter);
  // A cancelled dialog gives an empty list and leaves *chosenFilter as the caller set it.
  if (dialog.exec() != QDialog::Accepted) return {};
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles();
}

}  // namespace

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        QString* chosenFilter) {
  // value(0) turns the empty list of a cancelled dialog into an empty string, where indexing would
  // be out of range.
  return RunFileDialog(parent, title, folder, filter, chosenFilter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen,
                       {})
      .value(0);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                             QString* chosenFilter) {
  return RunFileDialog(parent, title, folder, filter, chosenFilter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen,
                       {});
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        QString* chosenFilter, QFileDialog::Options options) {
  return RunFileDialog(parent, title, folder, filter, chosenFilter, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                       options)
      .value(0);
}

QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& folder) {
  return RunFileDialog(parent, title, folder, QString(), nullptr, QFileDialog::Directory, QFileDialog::AcceptOpen,
                       QFileDialog::ShowDirsOnly)
      .value(0);
}
