#pragma once
// File dialogs that type the files they list (icon and "Type" column) by
// their names alone. Qt's own icon provider reads the first bytes of a file
// whose name says nothing, and a read that never returns (the kernel's
// message log, listed when "/proc/" is typed) would hang the program. Every
// file dialog of the suite uses this provider: the shared open/save dialog
// and the plain ones below, which stand in for Qt's static dialogs.
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>

class NameTypedIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QMimeDatabase mimes_;
};

// Gives the dialog a provider that types by name (one for the program,
// kept to its end: the dialog's file model reads it from its own thread).
void TypeFilesByName(QFileDialog& dialog);

// As QFileDialog's static functions of the same names, with files typed by
// name. The chosen filter is read from and written back to *chosenFilter.
QString GetOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        QString* chosenFilter = nullptr);
QStringList GetOpenFileNames(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                             QString* chosenFilter = nullptr);
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        QString* chosenFilter = nullptr, QFileDialog::Options options = {});
QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& folder);
