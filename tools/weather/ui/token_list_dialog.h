#pragma once
// The column-list dialogs of separated-value files: the import form shows the
// file's first lines and reads by the import list; the export form adds a
// number-format column and writes by the export list. Both edit their list
// directly: add, delete, move, units, separators, definition files.
#include <QDialog>

#include "tools/weather/separated_values.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

class TokenListDialog : public QDialog {
  Q_OBJECT
 public:
  // The import form (file text given) or the export form.
  TokenListDialog(SeparatedClass& list, bool exportForm, QWidget* parent = nullptr);

  // Rebuilds the grid and the list's component set.
  void Refresh();
  // The source list's item (0 the ignore or blank item, then the separator
  // in the export form, then the 16 components) as a token code.
  int CodeOfSourceItem(int item) const;
  // Appends the selected source item's token.
  void AddSelected();
  void DeleteSelected();
  // Swaps the selected token with the one above (-1) or below (+1).
  void MoveSelected(int direction);
  void SetUnits(int index, int units, double multiplier);

  QListWidget* SourceList() const { return source_; }
  QTableWidget* Grid() const { return grid_; }
  QLineEdit* SeparatorsEdit() const { return separators_; }

 protected:
  QPlainTextEdit* memo_ = nullptr;

 private:
  void CellChanged(int row, int column);
  void CellDoubleClicked(int row, int column);
  void LoadDefinition();
  void SaveDefinition();

  SeparatedClass& list_;
  bool exportForm_;
  QListWidget* source_;
  QTableWidget* grid_;
  QLineEdit* separators_;
  bool refreshing_ = false;
};

// "Skyvane: Read Column Separated Hourly Data...": shows the first 48 lines
// of the file.
class SeparatedDialog : public TokenListDialog {
  Q_OBJECT
 public:
  SeparatedDialog(SeparatedClass& list, const std::string& fileText, QWidget* parent = nullptr);
  QPlainTextEdit* Memo() const { return memo_; }
};

// "Skyvane: Export Hourly Data...".
class ExportDialog : public TokenListDialog {
  Q_OBJECT
 public:
  explicit ExportDialog(SeparatedClass& list, QWidget* parent = nullptr);
};
