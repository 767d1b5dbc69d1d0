#pragma once
// The side panel of the main window: its pages (Selection first) in a dock
// on the right, the property list and its panels over the program's model,
// and the refresh that follows the selection and the model. The window
// makes one SidePanelParts and calls Refresh from its interface events.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

class EditCursorClass;
class QAction;
class QDockWidget;
class QMenu;
class QMainWindow;
class QTabWidget;
class QWidget;
class SelectionPage;
class TransformPage;
class MaterialsPage;
class ZonePage;
class SelectionPanels;
class ValueGrid;
class ModelNames;

namespace olx::app {

class CommandSet;
class OrieluxProgram;

struct SidePanelHost {
  QMainWindow* window = nullptr;           // required
  EditCursorClass* cursor = nullptr;      // the canvas's editing cursor
  std::function<void()> redraw;           // redraws the model canvas
  // The pick list: zones 0, materials 1 (start: the element type shown,
  // -1 all), schedules 2 (start: the value chosen); the index, -1 when
  // cancelled, -999 when a schedule was cleared.
  std::function<int(int kind, int start)> pickList;
  // Gives the command entry box the keyboard (after a transform is applied).
  std::function<void()> focusEntry;
  // Writes "0.0" into the window's three coordinate boxes (a node typed on
  // the Selection page was put down).
  std::function<void()> clearCoordinateBoxes;
};

class SidePanelParts {
 public:
  SidePanelParts(OrieluxProgram& program, SidePanelHost host);
  ~SidePanelParts();
  SidePanelParts(const SidePanelParts&) = delete;
  SidePanelParts& operator=(const SidePanelParts&) = delete;

  // Rewrites the Selection page from the model (nodes in node mode, else
  // the selected objects, else the zone shown).
  void Refresh();
  // Called after each refresh with the number of selected objects.
  void SetAfterRefresh(std::function<void(int selected)> after) { afterRefresh_ = std::move(after); }
  // The measure tool's last segment on the Selection page (made current).
  void ShowMeasurement();
  // Whether the selection property grid holds a measurement's rows.
  bool ShowsMeasurement() const;
  // Makes a page current by its number (0 Selection, 1 Zone Management,
  // 2 Material Assignments, 7 Object Transformation); 0 for a page that is not there.
  int ShowPanelPage(int page);
  // Places a page of another part at its number among the pages (3 Shadow
  // Settings, 4 Analysis Grid, ...), with its tab caption and title; the
  // panel owns it from then on and ShowPanelPage finds it.
  void InstallPage(int page, QWidget* widget, const QString& tab, const QString& title);
  // The menu of the pages (the tabs' context menu): each item shows its
  // page; Parametric Objects also starts its tool.
  QMenu* PageMenu() const { return pageMenu_; }
  void PageMenuChosen(int page);
  // The next (or previous) page, wrapping round.
  void StepPage(bool backward);
  // The number of the page shown (99 when it has none).
  int CurrentPageNumber() const;

  QDockWidget* Dock() const { return dock_; }
  QTabWidget* Pages() const { return pages_; }
  SelectionPage& Selection() { return *selection_; }
  ZonePage& Zones() { return *zones_; }
  MaterialsPage& Materials() { return *materials_; }
  TransformPage& Transform() { return *transform_; }
  bool HasTransformPage() const { return transform_ != nullptr; }
  SelectionPanels& Panels() { return *panels_; }
  QMenu* ObjectsMenu() const { return objectsMenu_; }
  ValueGrid& Grid() { return *grid_; }

 private:
  void Applied(int redraw, bool changed, bool renamed);
  void TypeChosen(int type);
  // While an object is drawn node by node: adds the node typed in the rows.
  void AddTypedNode();
  void Step(int type, int direction);
  bool Choose(int kind, int& value);
  bool ChooseColour(int32_t& value);
  bool RowProperties(int tag, int& value);
  void BuildObjectsMenu();
  void PrepareObjectsMenu();
  void PreparePageMenu();
  int PageNumber(QWidget* page) const;  // its number; 99 when it has none

  OrieluxProgram& program_;
  SidePanelHost host_;
  std::unique_ptr<ModelNames> names_;
  std::unique_ptr<ValueGrid> grid_;
  std::unique_ptr<SelectionPanels> panels_;
  QDockWidget* dock_ = nullptr;
  QTabWidget* pages_ = nullptr;
  SelectionPage* selection_ = nullptr;
  ZonePage* zones_ = nullptr;
  MaterialsPage* materials_ = nullptr;
  TransformPage* transform_ = nullptr;
  bool refreshing_ = false;
  bool keepZone_ = false;  // while an applied zone edit refreshes the page
  std::function<void(int)> afterRefresh_;
  QMenu* objectsMenu_ = nullptr;
  QMenu* pageMenu_ = nullptr;  // owned by the page control  // the Selection page's objects menu (owned by the page)
};

// The Modify menu's transform switches, Cap Extrusions (model option 1)
// and Transform Vectors (option 2); `shown` brings the transform page's
// boxes into line afterwards.
void BindTransformOptionCommands(CommandSet& set, OrieluxProgram& program, std::function<void()> shown);

}  // namespace olx::app
