#pragma once
// The side panel's further pages and groups: the Export Manager page, the zone
// group list under the zone manager list, the Linear Array group of the
// Object Transformation page and "What's This?" on the tabs' pop-up menu. The window makes one PanelPages after its
// SidePanelParts and calls Refresh from its interface events.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>


class EditCursorClass;
class QMainWindow;
class QScrollArea;
class ExportManagerPage;
class ZoneGroupList;
class ZoneGroupChunks;
class LinearArrayBox;
class QMenu;

namespace olx::app {

class OrieluxProgram;
class SidePanelParts;

struct PanelPagesHost {
  QMainWindow* window = nullptr;  // required: the parent of questions
  std::function<void()> redraw;   // redraws the model canvas
  // Shadows shown with option bit 256 (hidden zones cast shadows); by default
  // the shadow display's own settings.
  std::function<bool()> shadowRedraw;
  int zoneGroupHeight = 84;            // the group list's height in pixels
  EditCursorClass* cursor = nullptr;   // takes the array's offset as its move
  // Gives the command entry box the keyboard (after an array is made).
  std::function<void()> focusEntry;
};

class PanelPages {
 public:
  PanelPages(OrieluxProgram& program, SidePanelParts& side, PanelPagesHost host);
  ~PanelPages();
  PanelPages(const PanelPages&) = delete;
  PanelPages& operator=(const PanelPages&) = delete;

  // The group list follows the model (names, switches).
  void Refresh();
  // A model was opened or made: the list shows its groups.
  void ModelLoaded();
  // Page 8 Export Manager; 0 for another page.
  int ShowPanelPage(int page);
  // The group list's height, kept at close.
  int GroupListHeight() const;

  // The tabs' pop-up menu ("What's This?") and what it does for a tab.
  QMenu* TabMenu() const;
  void ShowTabHelp(int tab);

  ExportManagerPage* Exports() const;
  ZoneGroupList* ZoneGroups() const;
  LinearArrayBox* LinearArray() const;

 private:
  OrieluxProgram& program_;
  SidePanelParts& side_;
  PanelPagesHost host_;
  QPointer<ExportManagerPage> exports_;
  QPointer<QScrollArea> groupScroll_;  // holds groups_
  QPointer<ZoneGroupList> groups_;
  // The group list's height as set at start or by the splitter; a list not on
  // screen (its page never opened) has no laid-out height of its own.
  int groupHeight_ = 84;
  QPointer<LinearArrayBox> array_;
  QPointer<QMenu> tabMenu_;
  int menuTab_ = -1;  // the tab the pop-up was opened over
  // The groups' names and switches travel in the model file.
  std::unique_ptr<ZoneGroupChunks> groupChunks_;
};

}  // namespace olx::app
