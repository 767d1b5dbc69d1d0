#pragma once
// The colour-scale dialog: the program-wide scale kind of every legend, its
// three gradient colours and, when asked, a value range.
#include <QDialog>

#include <functional>
#include <string>

#include "analysis/grid/legend.h"

class QRadioButton;
class QPushButton;
class QLineEdit;
class QGroupBox;

class ColourScaleDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ColourScaleDialog(QWidget* parent = nullptr, bool showValues = false);

  // 1 BGR, 2 grey, 3 custom, any other value the default scale.
  void SetScaleKind(int kind);
  int GetScaleKind() const;
  // The range handed in and taken back (with the value box shown).
  float rangeMax = 1.0f;
  float rangeMin = 0.0f;
  // Chooses a colour (the colour dialog in the program); false when cancelled.
  std::function<bool(TColor& colour)> chooseColour;

  QRadioButton* kindButton[4] = {};
  QPushButton* colourBox[3] = {};
  QLineEdit* editMax = nullptr;
  QLineEdit* editMin = nullptr;
  QGroupBox* values = nullptr;
  QPushButton* saveDefault = nullptr;

  // The box colours (become the program's colours on OK).
  TColor boxColour[3] = {};
  void PickColour(int box);
  void SaveAsDefault();
  void accept() override;

  // Where "&Help" shows this dialog's topic; the button shows once given.
  void SetHelp(std::function<void(const std::string&)> show);
  QPushButton* HelpButton() const { return helpButton_; }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/colour-scale.htm";

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PaintBox(int box);

  QPushButton* helpButton_ = nullptr;
  std::function<void(const std::string&)> help_;
};

// Runs the dialog for the commands: the kind after OK, -1 after Cancel.
// `help`, when given, shows the dialog's help topic.
int RunColourScaleDialog(QWidget* parent, int kind, bool showValues, float* max, float* min,
                         std::function<void(const std::string&)> help = {});
