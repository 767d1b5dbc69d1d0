/*
 * Builds the controls shared by the solar settings dialogs and reads stepping keys from their
 * events. Edits, check boxes and buttons get object names, and DialogHelp finds its own button by
 * such a name. Its Attach and Set may come in either order, because both derive the button's
 * visibility from the function stored so far.
 */
#include "analysis/solar/ui/dialog_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace solar_dialogs {

QLineEdit* NamedEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* text, bool on) {
  auto* c = new QCheckBox(QString::fromLatin1(text), parent);
  c->setObjectName(name);
  c->setChecked(on);
  return c;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("ButtonOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("ButtonCancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

void AddHelpButton(QDialogButtonBox* buttons, std::function<void()> show) {
  QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  help->setObjectName("ButtonHelp");
  QObject::connect(help, &QPushButton::clicked, buttons, [show = std::move(show)] {
    // An empty function is allowed; the click then does nothing.
    if (show) show();
  });
}

void DialogHelp::Attach(QDialogButtonBox* buttons, const char* topic) {
  topic_ = topic;
  // The handler reads show_ and topic_ at the click, so a function given later by Set is the one
  // used. It holds this object's address, so the object must stay in place for as long as the
  // button can be clicked.
  AddHelpButton(buttons, [this] {
    if (show_) show_(topic_);
  });
  button_ = buttons->findChild<QPushButton*>("ButtonHelp");
  if (button_) button_->setVisible(bool(show_));
}

void DialogHelp::Set(std::function<void(const std::string&)> show) {
  // An empty function hides the button again.
  show_ = std::move(show);
  if (button_) button_->setVisible(bool(show_));
}

QFormLayout* FormWithButtons(QDialog* dialog, const char* title, const char* text) {
  dialog->setWindowTitle(QString::fromLatin1(title));
  auto* outer = new QVBoxLayout(dialog);
  if (text) outer->addWidget(new QLabel(QString::fromLatin1(text), dialog));
  auto* form = new QFormLayout;
  outer->addLayout(form);
  outer->addWidget(OkCancelButtons(dialog));
  return form;
}

int PageStep(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return 0;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_PageUp ? 1 : (key == Qt::Key_PageDown ? -1 : 0);
}

// The cast is unchecked, so the caller must already know that this is a key event, for example
// from a non-zero PageStep.
SpinKeys KeysOf(const QEvent* event) {
  const Qt::KeyboardModifiers m = static_cast<const QKeyEvent*>(event)->modifiers();
  SpinKeys keys;
  keys.ctrl = m & Qt::ControlModifier;
  keys.shift = m & Qt::ShiftModifier;
  return keys;
}

}  // namespace solar_dialogs
