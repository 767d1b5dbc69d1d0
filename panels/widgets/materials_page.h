#pragma once
// The Material Assignments page: the element-type filter, the primary and
// alternate lists of library elements, and applying the chosen type and
// materials to the selected objects (at once when "Automatically Apply
// Changes" is checked).
#include <QWidget>
#include <functional>

#include "panels/material_assignments.h"

class LibraryClass;
class Model3DClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class MaterialsPage : public QWidget {
  Q_OBJECT
 public:
  MaterialsPage(Model3DClass& model, const LibraryClass& library, std::function<void()> applied,
                QWidget* parent = nullptr);

  // Refills the lists for an element type (-1 every type).
  void FillLists(int type);
  // Shows the selection's common type and materials (-1 where they vary;
  // type -1 with nothing selected).
  void ShowSelection(int selected, int type, int primary, int alternate);
  // Applies the page's choices; the number of objects written.
  int Apply();
  void ChoosePrimaryLine(int line);
  void ChooseAlternateLine(int line);

  QComboBox* TypeList() const { return type_; }
  QListWidget* Primary() const { return primary_; }
  QListWidget* Alternate() const { return alternate_; }
  QLabel* PrimaryLabel() const { return primaryLabel_; }
  QCheckBox* AutoApply() const { return autoApply_; }
  const MaterialChoice& Choice() const { return choice_; }

 private:
  void AfterChoice();

  Model3DClass& model_;
  const LibraryClass& library_;
  std::function<void()> applied_;
  MaterialChoice choice_;
  QComboBox* type_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  QLabel* alternateLabel_ = nullptr;
  QListWidget* primary_ = nullptr;
  QListWidget* alternate_ = nullptr;
  QCheckBox* autoApply_ = nullptr;
  QPushButton* apply_ = nullptr;
  bool filling_ = false;
};
