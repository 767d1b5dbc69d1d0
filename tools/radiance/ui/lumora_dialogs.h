#pragma once
// The program's dialogs: system settings, advanced render options, the
// panorama, the camera-view editor and the batch rendering table. Each
// edits a copy and hands it back on OK; questions and messages go through
// the window's asking functions so tests can answer them.
#include <QDialog>

#include <functional>
#include <string>

#include "tools/radiance/batch_table.h"
#include "tools/radiance/tool_state.h"
#include "tools/radiance/view_table.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lumora {

// "LUMORA: System Settings": the Radiance folder, the viewer program and
// the scripts' switches.
class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsDialog(QWidget* parent = nullptr);
  void Load(const ToolState& state);
  void Store(ToolState& state) const;
  QLineEdit* RadianceFolderEdit() const { return folder_; }
  QLineEdit* ViewerEdit() const { return viewer_; }
  QString FolderReport() const;
  // The Radiance folder as kept in the settings: trimmed, no closing '/'.
  static std::string FolderSetting(const QString& text);
  // How "Locate..." asks for a folder and a program (tests replace them).
  std::function<QString(const QString& start)> chooseFolder;
  std::function<QString(const QString& start)> chooseProgram;

 Q_SIGNALS:
  // A folder or program chosen with "Locate...": taken at once, so that it
  // stays even when the dialog is then cancelled.
  void FolderLocated(const QString& folder);
  void ViewerLocated(const QString& program);

 private:
  void ShowFolderReport();
  QLineEdit* folder_ = nullptr;
  QLineEdit* viewer_ = nullptr;
  QCheckBox* quiet_ = nullptr;
  QCheckBox* cleanUp_ = nullptr;
  QCheckBox* pause_ = nullptr;
  QLabel* report_ = nullptr;
};

// "Advanced Render Settings": rpict options, one a line.
class AdvancedDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AdvancedDialog(QWidget* parent = nullptr);
  void Load(const std::string& options);
  std::string Options() const;
  QPlainTextEdit* Memo() const { return memo_; }
  // "View Current Default Values...".
  std::function<void()> showDefaults;

 private:
  QPlainTextEdit* memo_ = nullptr;
};

// "Generate Panorama".
class PanoramaDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PanoramaDialog(QWidget* parent = nullptr);
  void Load(const PanoramaSettings& settings);
  PanoramaSettings Settings() const;

 private:
  QComboBox* type_ = nullptr;
  QLineEdit* edits_[5] = {};
};

// "Edit Camera View".
class ViewEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ViewEditor(QWidget* parent = nullptr);
  // Fills the fields from a definition (fields it does not name keep theirs).
  void Load(const std::string& definition);
  ViewFields Fields() const;
  void SetFields(const ViewFields& fields);
  // The definition OK made (empty until then).
  const std::string& Definition() const { return definition_; }
  QLineEdit* Field(int index) const { return edits_[index]; }  // 0-8 point, direction, up; 9 h, 10 v, 11 fore, 12 aft
  QComboBox* TypeBox() const { return type_; }
  QGroupBox* AnglesGroup() const { return angles_; }
  // A field that is no number: OK says so and the dialog stays.
  std::function<void(const QString& message)> complain;
  // Takes the fields: true (and the definition made) when every field is a number.
  bool Take();

 private:
  std::string name_, definition_;
  QComboBox* type_ = nullptr;
  QLineEdit* edits_[13] = {};
  QGroupBox* angles_ = nullptr;
};

// "Run Batch Job": the table of skies.
class BatchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BatchDialog(QWidget* parent = nullptr);
  void Load(const BatchTable& table, const std::string& runName);
  BatchTable Table() const;
  QTableWidget* Grid() const { return grid_; }
  QPushButton* DeleteButton() const { return delete_; }
  void AddRow();
  void DeleteRow(int row);
  // "Sky" cells take one of the six skies from a menu.
  void SetSky(int row, int skyIndex);
  // Save..., Load... and RUN (the window's; Save and Load ask for a file).
  std::function<void(const BatchTable&)> save;
  std::function<bool(BatchTable&)> load;
  std::function<void(const BatchTable&)> run;

 private:
  void Fill(const BatchTable& table);
  QTableWidget* grid_ = nullptr;
  QPushButton* delete_ = nullptr;
  std::string runName_;
};

}  // namespace lumora
