/*
 * Creates dialog controls with fixed object names and wires the foot buttons to the dialog. The
 * controls are made without a parent, so the caller owns them until a layout or widget takes them
 * over.
 */
#include "commands/widgets/dialog_form.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace olx::app {

QLineEdit* NamedEdit(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  return e;
}

QComboBox* NamedList(const char* name, const QStringList& items) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->addItems(items);
  return c;
}

QPushButton* AddAcceptRow(QDialog* dialog, QBoxLayout* layout, const QString& okText,
                          const std::function<void()>& store, QPushButton* left) {
  auto* ok = new QPushButton(okText);
  ok->setObjectName("ButtonOK");
  auto* cancel = new QPushButton("Cancel");
  // store is captured as a copy, since the click comes long after this call has returned. It
  // cannot keep the dialog open: accept() follows whatever it does.
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, store] {
    if (store) store();
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  if (left) row->addWidget(left);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  return ok;
}

QPushButton* SaveDefaultButton(QDialog* dialog, const QString& text, const std::function<void()>& save) {
  auto* button = new QPushButton(text);
  button->setObjectName("ButtonDefault");
  // Leaves the dialog open; save must not be empty, as it is called untested.
  QObject::connect(button, &QPushButton::clicked, dialog, [save] { save(); });
  return button;
}

}  // namespace olx::app
