#pragma once
// The fixed-format import dialog: the file's first lines character by
// character, the twelve components with their units and columns, the
// presets, custom format files and the monthly-summary switch. It edits the
// import format table directly.
#include <QDialog>

#include "tools/weather/format_detection.h"
#include "tools/weather/import_format.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
class QLabel;

class ImportDialog : public QDialog {
  Q_OBJECT
 public:
  ImportDialog(ImportFormatTable& table, const DetectionPreview& preview, QWidget* parent = nullptr);

  // Shows the table again: preset list, switches, component rows, and the
  // current component's columns in the preview.
  void Refresh();
  void ApplyPreset(int place);
  // The current component takes the preview selection's first column and width.
  void AssignSelection();
  void SetUnits(int component, int units, double multiplier);
  int CurrentComponent() const;
  void SelectComponent(int component);

  QTableWidget* FileGrid() const { return fileGrid_; }
  QTableWidget* DataGrid() const { return dataGrid_; }
  QComboBox* FormatCombo() const { return formatCombo_; }
  QComboBox* HumidityCombo() const { return humidityCombo_; }
  QCheckBox* SummaryBox() const { return summaryBox_; }

 private:
  void DataCellChanged(int row, int column);
  void DataCellDoubleClicked(int row, int column);
  void ShowColumns(int component);
  void LoadFormat();
  void SaveFormat();

  ImportFormatTable& table_;
  QTableWidget* fileGrid_;
  QTableWidget* dataGrid_;
  QComboBox* formatCombo_;
  QComboBox* humidityCombo_;
  QCheckBox* summaryBox_;
  QLabel* columnLabel_;
  bool refreshing_ = false;
};
