#pragma once
// The grid-data dialog: renames the shown channel and its units, resets it
// to zero, imports a text table into it or exports it.
#include <QDialog>

#include <functional>
#include <string>

class BaseGridClass;
class QLineEdit;
class QPushButton;

class GridDataDialog : public QDialog {
  Q_OBJECT
 public:
  GridDataDialog(BaseGridClass& grid, QWidget* parent = nullptr);

  QLineEdit* editDescription = nullptr;
  QLineEdit* editUnits = nullptr;
  QPushButton* resetButton = nullptr;
  QPushButton* importButton = nullptr;
  QPushButton* exportButton = nullptr;

  // The open dialog of "Import Grid Data": the chosen filter (1 text
  // table, 2 Radiance points, 3 all files; 0 cancelled) and the path. The
  // main window's open dialog unless replaced; the export command and the
  // redraw the program fills in.
  std::function<int(std::string& path)> chooseImportFile;
  std::function<void()> exportCommand;
  std::function<void()> redraw;
  // The name the main window shows for the shown channel.
  std::string currentName;

  void ResetToZero();
  void Import();
  void accept() override;

 private:
  void ShowChannel();
  BaseGridClass& grid_;
};
