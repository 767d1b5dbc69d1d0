#include "common/widgets/text_prompt.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// What a window manager's title bar takes besides the caption: the window
// icon and the three buttons, each with its padding.
constexpr int kTitleBarControls = 120;

// The width at which the title bar shows the whole caption, measured in the
// bold face that title bars commonly use.
int TitleWidth(const QWidget& dialog, const QString& title) {
  QFont bold = dialog.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarControls;
}

}  // namespace

bool AskText(QWidget* parent, const std::string& title, const std::string& prompt, std::string& text) {
  QInputDialog dialog(parent);
  dialog.setObjectName(kTextPromptName);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(QString::fromLatin1(title.c_str()));
  dialog.setLabelText(QString::fromLatin1(prompt.c_str()));
  dialog.setTextValue(QString::fromLatin1(text.c_str()));
  // A short prompt would leave the dialog narrower than its caption, which
  // the title bar then shortens: the edit takes the caption's width.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    edit->setMinimumWidth(std::max(edit->minimumWidth(), TitleWidth(dialog, dialog.windowTitle())));
    // The offered text is selected, so that typing replaces it.
    edit->selectAll();
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue().toLatin1().toStdString();
  return true;
}
