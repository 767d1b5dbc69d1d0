#include "common/widgets/text_prompt.h"

#include <QInputDialog>
#include <QLineEdit>

bool AskText(QWidget* parent, const std::string& title, const std::string& prompt, std::string& text) {
  QInputDialog dialog(parent);
  dialog.setObjectName(kTextPromptName);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(QString::fromLatin1(title.c_str()));
  dialog.setLabelText(QString::fromLatin1(prompt.c_str()));
  dialog.setTextValue(QString::fromLatin1(text.c_str()));
  // The offered text is selected, so that typing replaces it.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->selectAll();
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue().toLatin1().toStdString();
  return true;
}
