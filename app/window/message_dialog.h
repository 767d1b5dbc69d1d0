#pragma once
// The message form: three buttons laid out by the button set, the kind's
// icon, the text, the check box "&Don't show me this again." when the caller
// asks for it, and the "ORIELUX: " title. Shown modally, centred over the
// main window; Enter answers the default button, Esc the set's escape answer.
#include "commands/message_catalogue.h"

#include <QStyle>

class QWidget;

namespace olx::app {

// The standard picture of a message kind's icon.
QStyle::StandardPixmap MessageIconPixmap(int kind);

class MessageDialogPresenter : public MessagePresenter {
 public:
  explicit MessageDialogPresenter(QWidget* parent) : parent_(parent) {}
  int Present(const std::string& title, const std::string& text, const ButtonLayout& buttons, int kind) override;
  int PresentWithDontShow(const std::string& title, const std::string& text, const ButtonLayout& buttons, int kind,
                          bool& checked) override;

 private:
  // The form; with `checked` its check box "CheckBoxDontShow" is shown.
  int ShowForm(const std::string& title, const std::string& text, const ButtonLayout& buttons, int kind,
               bool* checked);

  QWidget* parent_;
};

}  // namespace olx::app
