#pragma once
// Building blocks of the main window's settings dialogs: named controls
// (tests and the stored places find them by name) and the row of buttons at
// a dialog's foot.
#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;

namespace olx::app {

QLineEdit* NamedEdit(const char* name);
QComboBox* NamedList(const char* name, const QStringList& items);

// Adds the foot row to `layout`: `left` (when given) on the left, then the
// accepting button `okText` (named "ButtonOK"; `store` runs before the
// dialog is accepted) and Cancel (rejects). Returns the accepting button.
QPushButton* AddAcceptRow(QDialog* dialog, QBoxLayout* layout, const QString& okText,
                          const std::function<void()>& store, QPushButton* left = nullptr);

// A "save as default" button named "ButtonDefault" that runs `save`.
QPushButton* SaveDefaultButton(QDialog* dialog, const QString& text, const std::function<void()>& save);

}  // namespace olx::app
