#pragma once
// The element editor: a dialog that edits one element of the model's element
// library or of the user's global library at a time, on a working copy
// (`EditElement`) that "&Apply Changes" writes back. Pages: properties,
// construction layers with the section and the thermal calculation, and the
// profile graph (acoustic absorption, distribution or hourly operation).
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "common/undo_step_codes.h"
#include "libraries/element_record.h"
#include "libraries/schedule_record.h"

class EditorServices;
class Graph2DClass;
class DrawingImage;
class LengthUnits;
class LibraryClass;
class MaterialClass;
class Model3DClass;
class QComboBox;
class QHBoxLayout;
class QListWidget;
class QMenu;
class QAction;
class QPrinter;
class QLineEdit;
class QPlainTextEdit;
class QShowEvent;
class QSplitter;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ScheduleClass;
class EditGrid;

// Everything the editor works with; the program passes its globals.
struct MaterialEditorContext {
  Model3DClass* model = nullptr;      // DeleteMaterial, undo steps, change notices
  LibraryClass* library = nullptr;    // the model's elements
  MaterialClass* materials = nullptr; // the global library
  ScheduleClass* schedules = nullptr; // profile files
  LengthUnits* units = nullptr;       // display units
  Graph2DClass* graph = nullptr;      // the shared graph
  EditorServices* services = nullptr;
  std::string installFolder;          // where the shipped library lies
  // The shipped default library (never overwritten: changes go to a file
  // of the user's); empty: "ORIELUX z520.lib" in the install folder.
  std::string defaultLibraryPath;
  // The folder for exported material files ("User_ExportMaterials"), where
  // "&Save Materials..." starts; empty: wherever the dialog was last.
  std::string exportFolder;
  // Where the program's open dialog starts (the open model's folder, else
  // the install folder): the editor's open dialogs start there too.
  std::string dialogFolder;
  int analysisDataMode = 0;           // 0x4000: the analysis grid is in CFD mode
  // Run when the editor closes with its changes kept, before the model view
  // is redrawn: what the program draws from the elements (ray levels) is
  // brought up to date with them.
  std::function<void()> accepted;
};

class TFormMaterials : public QDialog {
 public:
  TFormMaterials(const MaterialEditorContext& context, QWidget* parent = nullptr);
  ~TFormMaterials() override;

  // The program's objects (the same for the whole run in the program).
  void SetContext(const MaterialEditorContext& context) { ctx_ = context; }
  // Shown state: call before each modal run.
  void FormShow();

  // Shared operations of the pages.
  void SetChanged(int changed, int force);
  void ShowElement();
  void ReadElementControls();
  void FillTree();
  bool HasPendingEdits() const;
  // Ends any open cell editor so that its text reaches the element.
  void CommitGridEdits();

  // Handlers (public so the program's commands and tests can run them).
  void ButtonApplyClick();
  void ButtonUndoClick() { ShowElement(); }
  void ButtonCloseClick();
  void ButtonNewClick();
  void ButtonDeleteClick();
  void ButtonAddModelClick();
  void ButtonAddLibClick();
  void ButtonDefaultClick();
  void TabControlLibraryChange(int tab);
  bool SelectTreeElement(int index);  // as a click on the element's node; false when refused
  bool SelectTreeGroup(int type);
  void MenuTreeAlphabeticalClick();
  void MenuItemLoadClick();
  void MenuItemSaveClick();
  void MenuLibraryEditClick();
  bool MenuLibrarySelectClick();
  void MenuLibrarySaveClick();
  void MenuLibraryDefaultClick();
  void MenuLibraryDeleteClick();
  // The splitter moved (and on showing): the pages keep their width and
  // the window's client width becomes the splitter's left edge + the
  // pages' width + 3 (the splitter's own width).
  void Splitter1Moved();
  void MenuCostsClick(int cfd);
  void MenuReflectClick(int tag);
  void ShowPropertyValues();
  void SetPropertyLabels();
  // Layers page.
  void FillLayerGrid();
  void FillMaterialList();
  void ButtonUpdatePropertiesClick();
  void MenuItemHatchClick(int kind);
  void MenuItemDensityClick(int density);
  void MenuItemInsertLayerClick();
  void MenuItemDeleteLayerClick();
  void MenuItemCopyMaterialClick();
  void MenuItemPasteMaterialClick();
  void MenuItemCopyLayersClick();
  void MenuItemPasteLayersClick();
  void MenuItemAddLayerClick();
  void DropMaterialOnRow(int row, bool ctrl);
  void LayersCanvasClick(int px, int py);
  // Moves the layer of the current row one place up (-1) or down (1), as
  // dragging the row does; Ctrl+Up and Ctrl+Down in the layer grid.
  void MoveCurrentLayer(int step);
  // Moves the layer of grid row `from` to row `to` (rows 1 on).
  void MoveLayerRow(int from, int to);
  // The layer materials of the global library.
  void MenuItemMatCopyClick();
  void MenuItemMatPasteClick();
  void MenuItemMatDeleteClick();
  void MenuItemMatLoadClick();
  void MenuItemMatSaveClick();
  void MenuItemEditMaterialsClick();
  void ShowMaterialDetails();
  void ReadMaterialDetails();
  void ButtonMatApplyClick();
  void ButtonMatAddClick();
  void ButtonMatCancelClick();
  // Mouse on the profile graph: left drags points or a rubber band, right
  // pans the view or, without moving, opens the profile menu.
  void GraphMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
  void GraphMouseMove(int x, int y);
  void GraphMouseUp(Qt::MouseButton button, int x, int y);
  // Profile page.
  void ShowProfileValues();
  void MenuProfileCopyClick();
  void MenuProfilePasteClick();
  void MenuProfileImportClick();
  void MenuProfileExportClick();
  void MenuCopyClipSaveClick();
  void MenuCopyClipPrintClick(QPrinter* printer = nullptr);
  void ProfileKey(int key, Qt::KeyboardModifiers mods);
  void RedrawGraph();
  // Zoom in (10), out (11) or to fit (-99).
  void ZoomGraph(int code);
  // The row of zoom buttons under a graph (the layers' and the profile's).
  QHBoxLayout* ZoomButtons();

  // State (see the header comment).
  ElementRecord EditElement{};
  int LibraryReadOnly = 0;
  int ListAlphabetical = 0;
  int CfdMode = 0;
  int FirstApplyPending = 0;
  int ReturnToLayers = 0;
  int Filling = 0;

  // Controls.
  QWidget *PanelList = nullptr, *PanelMaterial = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTabBar* TabControlLibrary = nullptr;
  QTreeWidget* TreeViewLibrary = nullptr;
  QPushButton *ButtonDelete = nullptr, *ButtonNew = nullptr, *ButtonLibrary = nullptr,
              *ButtonAddModel = nullptr, *ButtonTreeList = nullptr;
  QTabWidget* PageControlProperties = nullptr;
  QWidget *PageProperties = nullptr, *PageLayers = nullptr, *PageProfile = nullptr;
  QPushButton *ButtonAddLib = nullptr, *ButtonHelp = nullptr, *ButtonApply = nullptr, *ButtonUndo = nullptr,
              *ButtonClose = nullptr, *ButtonDefault = nullptr;
  QMenu *PopupMenuTree = nullptr, *PopupMenuLibrary = nullptr;
  QAction *AutoApplyChangesItem = nullptr, *MenuTreeAlphabetical = nullptr;
  // Properties page.
  QLineEdit* EditName = nullptr;
  QPlainTextEdit* MemoDescription = nullptr;
  QComboBox *ComboBoxElement = nullptr, *ComboBoxMeasure = nullptr, *ComboBoxCamera = nullptr;
  EditGrid *StringGridProperties = nullptr, *StringGridSurface = nullptr, *StringGridCosts = nullptr;
  QPushButton *ButtonReflectance = nullptr, *ButtonCosts = nullptr;
  // Layers page.
  EditGrid* StringGridLayers = nullptr;
  DrawingImage* LayersCanvas = nullptr;
  QComboBox* ComboBoxElements = nullptr;
  QListWidget* ListBoxMaterials = nullptr;
  QPushButton* ButtonUpdateProperties = nullptr;
  QMenu *PopupMenuLayers = nullptr, *PopupMenuHatch = nullptr;
  QAction *MenuItemPasteMaterial = nullptr, *MenuItemPasteLayers = nullptr;
  QMenu* PopupMenuMaterials = nullptr;
  // "Layer options" (the layer menu) and "Element options" (the menu of the
  // layer-material list).
  QToolButton *SpeedButtonLayerMenu = nullptr, *SpeedButtonMatMenu = nullptr;
  QWidget* PanelElementData = nullptr;
  QLineEdit *EditMatName = nullptr, *EditMatWidth = nullptr, *EditMatDensity = nullptr, *EditMatHeat = nullptr,
            *EditMatConduct = nullptr, *EditMatHatch = nullptr;
  QComboBox* ComboBoxMatType = nullptr;
  QPushButton *ButtonMatApply = nullptr, *ButtonMatAdd = nullptr, *ButtonMatCancel = nullptr;
  // Profile page.
  DrawingImage* GraphCanvas = nullptr;
  QMenu* PopupMenuProfile = nullptr;
  EditGrid* GridProfile = nullptr;

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FormClose();
  // The list `list` wide (at least as its contents), the pages `pages`
  // wide, the window's client width sized to hold both and the splitter.
  void SizeToSplitter(int list, int pages);
  int ApplyToLibrary();
  bool AskPendingEdits(const char* question, bool autoApply);
  void SetLibraryControls();
  void AttachGraph(bool section);
  void SetupProfile();
  void GridSetEditText(EditGrid* grid, int row, int column);
  void SurfaceSetEditText(int row, int column);
  // A key typed into a cell of the property page's grids.
  void CellTyped(EditGrid* grid, int row, int column);
  void LayersSetEditText(int row, int column);
  void ProfileSetEditText(int column);
  // A right click on an internal (1) or external (2) colour cell: that one
  // colour by the colour dialog.
  void SurfaceColourByRightClick(int column);
  void AskUpdateAbsorption();
  int ProfileKind() const;
  void BuildPropertiesPage();
  void BuildLayersPage();
  void BuildProfilePage();
  bool IsLengthRow(int row) const;
  bool IsMassRow(int row) const;

  MaterialEditorContext ctx_;
  int shownTab_ = 0;  // the library tab shown before a switch
  bool shown_ = false;  // laid out by a first showing
  // Where a drag of the splitter began (global x), and the list's and the
  // pages' widths then.
  struct SplitterDrag {
    int x = 0, list = 0, pages = 0;
  } drag_;
};

// Shows the editor modally for the program's command 7010, creating it the
// first time as a child of `parent` (it lives as long as the parent, and keeps
// its tree listing, cost or CFD mode and check marks between showings); after any close but a cancel the views are redrawn and the
// model hears of the change (event 286). Returns the dialog's result.
int ShowMaterialEditor(QWidget* parent, const MaterialEditorContext& context);

// The working-copy clipboards of the layers page, kept for the whole run.
LayerMaterialRecord& MaterialClipboard();
struct LayerSet {
  LayerMaterialRecord layers[kElementLayerCount];
  int count = 0;
};
LayerSet& LayerClipboard();
