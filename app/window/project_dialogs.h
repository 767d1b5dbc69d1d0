#pragma once
// The project information dialog (the project's title, reference, client,
// building type and notes), the Part L report's options and the NatHERS
// export's options.
#include <QDialog>
#include <functional>
#include <string>

#include "app/project_options.h"

class Model3DClass;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct ProjectInfo;

namespace olx::app {

class ProjectInfoDialog : public QDialog {
  Q_OBJECT
 public:
  ProjectInfoDialog(ProjectInfo& info, Model3DClass& model, QWidget* parent = nullptr);
  // Loads the controls from the project and the model (the dialog's show).
  void LoadControls();
  // Stores what the user changed in the controls (its close, by any
  // button or Esc): texts, notes, building type, the show-on-open option;
  // the model is marked changed when anything was edited.
  void StoreControls();
  int ShowModal();
  // Called when the stored notes differ from what they were (they may hold
  // the model script).
  std::function<void()> notesChanged;
  // Where "&Help" shows this dialog's topic; the button shows once given.
  void SetHelp(std::function<void(const std::string&)> show);
  QPushButton* HelpButton() const { return helpButton_; }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/ms-project-tab.htm";

 protected:
  void done(int result) override;

 private:
  ProjectInfo& info_;
  Model3DClass& model_;
  QLineEdit *name_, *reference_, *client_;
  QComboBox* type_;
  QPlainTextEdit* notes_;
  QCheckBox* show_;
  bool typeChanged_ = false;
  bool showLoaded_ = false;
  QPushButton* helpButton_ = nullptr;
  std::function<void(const std::string&)> help_;
};

class PartLDialog : public QDialog {
  Q_OBJECT
 public:
  PartLDialog(ProjectInfo& info, Model3DClass& model, PartLChoices& choices, QWidget* parent = nullptr);
  void LoadControls();
  // "Generate": the texts back into the project, the options stored.
  void StoreControls();
  void UpdateEnabling();
  QCheckBox* Option(int32_t bit) const;
  // Where "&Help" shows this dialog's topic; the button shows once given.
  void SetHelp(std::function<void(const std::string&)> show);
  QPushButton* HelpButton() const { return helpButton_; }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/part-l-analysis.htm";
  // "!": the public database of boiler efficiencies, opened in the browser.
  std::function<void(const std::string& address)> openAddress;
  QPushButton* DatabaseButton() const { return database_; }
  static constexpr const char* kBoilerDatabase = "https://www.ncm-pcdb.org.uk/sap/";

 private:
  ProjectInfo& info_;
  Model3DClass& model_;
  PartLChoices& choices_;
  QLineEdit *name_, *reference_, *client_, *description_, *sedbuk_;
  QComboBox *type_, *fuel_;
  QCheckBox* boxes_[7];
  QPushButton* helpButton_ = nullptr;
  QPushButton* database_ = nullptr;
  std::function<void(const std::string&)> help_;
};

class NatHersDialog : public QDialog {
  Q_OBJECT
 public:
  NatHersDialog(NatHersChoices& choices, QWidget* parent = nullptr);
  void LoadControls();
  // OK: the choices go to the export.
  void StoreControls();
  // "Save as Default": 1 when written, then `confirm` tells the user so.
  int SaveDefaults();
  std::function<void(const std::string& text)> confirm;
  QComboBox* Climate() const { return climate_; }
  QCheckBox* Question(int i) const { return questions_[i]; }

 private:
  NatHersChoices Read() const;
  NatHersChoices& choices_;
  QComboBox* climate_;
  QCheckBox* description_;
  QCheckBox* questions_[kNatHersQuestionCount];
};

}  // namespace olx::app
