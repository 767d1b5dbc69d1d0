#pragma once
// The Parametric Objects page of the side panel: the kind list, the kind's
// picture (an installed one, else drawn by the model sketch), the ten-row parameter table (the pitched roof's type and ridge
// axis chosen from lists in their cells) and "&Create New Object".
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "panels/parametric_table.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

struct ParametricPageHost {
  // The folder of the kinds' pictures (may not exist).
  std::string picturesFolder;
  // After a creation: focus the command entry and redraw the canvas.
  std::function<void()> created;
};

class ParametricPage : public QWidget {
  Q_OBJECT
 public:
  ParametricPage(ParametricTable& table, ParametricPageHost host, QWidget* parent = nullptr);

  // Shows the kind (0..7) with its remembered numbers.
  void ShowKind(int kind);
  // Shows the chosen kind again (after the footprint or the position changed).
  void Refresh();
  // Creates the shown kind from the table's values; the builder's result.
  int Create();

  QComboBox* Kinds() const { return kinds_; }
  QTableWidget* Table() const { return grid_; }
  QComboBox* RoofType() const { return roofType_; }
  QComboBox* RidgeAxis() const { return ridgeAxis_; }
  QPushButton* CreateButton() const { return create_; }
  QLabel* Picture() const { return picture_; }

 private:
  void ShowPicture();

  ParametricTable& table_;
  ParametricPageHost host_;
  QComboBox* kinds_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* noPicture_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QComboBox* roofType_ = nullptr;
  QComboBox* ridgeAxis_ = nullptr;
  QPushButton* create_ = nullptr;
  bool filling_ = false;
  std::map<int, QPixmap> drawn_;  // pictures drawn for kinds without a file
};
