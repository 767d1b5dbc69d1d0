#pragma once
// Building blocks of this subsystem's settings dialogs: named controls (tests
// and the stored places find them by name), OK and Cancel at the foot, and
// the Page Up and Page Down stepping of their edits.
#include <functional>
#include <string>

#include "common/spin_keys.h"

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QEvent;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace solar_dialogs {

// No lower limit for a stepped value.
constexpr float kNoMinimum = -1e30f;

QLineEdit* NamedEdit(QWidget* parent, const char* name);
QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* text, bool on);

// OK (named "ButtonOK") and Cancel ("ButtonCancel"), accepting and rejecting
// the dialog.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
// Adds "&Help" (object name "ButtonHelp") to the buttons; a click runs `show`.
void AddHelpButton(QDialogButtonBox* buttons, std::function<void()> show);

// The "&Help" button of a settings dialog, opening the dialog's own topic.
// It stays hidden until the caller says where help is shown, so a dialog
// shown without a help window has no button that does nothing.
class DialogHelp {
 public:
  void Attach(QDialogButtonBox* buttons, const char* topic);
  void Set(std::function<void(const std::string&)> show);
  QPushButton* Button() const { return button_; }
  const char* Topic() const { return topic_; }

 private:
  QPushButton* button_ = nullptr;
  const char* topic_ = "";
  std::function<void(const std::string&)> show_;
};

// Titles the dialog and lays out, from the top, the text (when given), a form
// and OK and Cancel; returns the form.
QFormLayout* FormWithButtons(QDialog* dialog, const char* title, const char* text = nullptr);

// +1 for Page Up, -1 for Page Down, 0 for other events.
int PageStep(const QEvent* event);
// Ctrl and Shift as held in a key event.
SpinKeys KeysOf(const QEvent* event);

}  // namespace solar_dialogs
