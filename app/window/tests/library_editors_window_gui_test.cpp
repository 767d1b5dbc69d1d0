// The element and schedule editors as the program opens them (7010, 7011):
// their file dialogs are the program's, their help buttons open the
// program's help, saving changes of the global library never overwrites
// the shipped library, and the analysis grid's CFD cells switch the
// ancillary values to boundary conditions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "app/help_service.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/record_table.h"
#include "common/settings_keys.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int FindLibraryElement(const MaterialClass& materials, const std::string& name) {
  for (int i = 0; i < materials.GetLibraryElementCount(); ++i)
    if (name == materials.GetLibraryElementName(i)) return i;
  return -1;
}

// Runs the menu item of `menu` whose caption is `caption`.
bool Trigger(QMenu* menu, const char* caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) {
      a->trigger();
      return true;
    }
  return false;
}

struct LibraryEditorsWindow : MainWindowTest {
  std::vector<FileDialogRequest> requests;  // every file dialog asked for
  std::string answer;                       // the path each one gives; empty cancels

  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer.empty() ? FileDialogAnswer{0, ""} : FileDialogAnswer{1, answer};
    });
  }

  // Opens the element editor through its command; `act` works in it while
  // it is up, then it is closed (as by the title bar) unless `act` closed it.
  void InMaterialEditor(const std::function<void(TFormMaterials*)>& act) {
    bool seen = false;
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      act(form);
      if (form->isVisible()) static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    program.Dispatcher().DoCommand(cmd::kMaterialLibrary, 0);
    ASSERT_TRUE(seen);
  }
};

TEST_F(LibraryEditorsWindow, TheElementEditorsFilesGoThroughTheProgramsDialog) {
  const std::string elements = olx::testing::TestFolder() + "/editor elements.lib";
  const std::string materials = olx::testing::TestFolder() + "/editor materials.elf";
  const int count = program.Library().GetCount();
  ASSERT_GT(count, 1);
  // The user's export folder (its default, beside the program, is not
  // started in: dialogs that save never start among the program's files).
  program.Settings().exportMaterials = olx::testing::TestFolder() + "/exports";
  std::filesystem::create_directories(program.Settings().exportMaterials);
  struct Case {
    const char* caption;
    const char* title;
    const char* firstFilter;
    std::string path;
  };
  const Case cases[] = {
      {"&Save Elements...", "Save Material Data", "Material Library Files", elements},
      {"&Save Materials...", "Save Element Data", "Element Library Files", materials},
  };
  InMaterialEditor([&](TFormMaterials* form) {
    for (const Case& c : cases) {
      answer = c.path;
      requests.clear();
      // Each menu opens from its button: the tree's and "Element options".
      QAbstractButton* button = std::string(c.caption) == "&Save Elements..."
                                    ? static_cast<QAbstractButton*>(form->ButtonTreeList)
                                    : form->SpeedButtonMatMenu;
      button->click();
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr) << c.caption;
      menu->close();
      ASSERT_TRUE(Trigger(menu, c.caption)) << c.caption;
      ASSERT_EQ(requests.size(), 1u) << c.caption;
      EXPECT_EQ(requests[0].title, c.title);
      EXPECT_EQ(requests[0].mode, kFileDialogSave) << c.caption;
      ASSERT_FALSE(requests[0].filters.empty());
      EXPECT_EQ(requests[0].filters[0].first.rfind(c.firstFilter, 0), 0u) << requests[0].filters[0].first;
      EXPECT_TRUE(std::filesystem::exists(c.path)) << c.path;
      if (button == form->SpeedButtonMatMenu) {  // material files are exported to the user's folder
        EXPECT_EQ(requests[0].folder, program.Settings().exportMaterials);
      }
    }
  });
  // What was saved reads back: the model's elements and the layer materials.
  LibraryClass reread;
  ASSERT_EQ(reread.LoadLibraryFile(elements, 0), 1);
  EXPECT_EQ(reread.GetCount(), count);
  MaterialClass layers;
  ASSERT_EQ(layers.LoadMaterialFile(materials), 1);
  EXPECT_EQ(layers.GetMaterialCount(), GlobalMaterials().GetMaterialCount());

  // Loading elements through the same dialog replaces the model's library.
  LibraryClass two;
  two.NewLibrary();
  ElementRecord r{};
  InitElementRecord(r);
  for (const char* name : {"Loaded_One", "Loaded_Two"}) {
    std::snprintf(r.name, sizeof r.name, "%s", name);
    two.AddElement(r, 0);
  }
  std::string small = olx::testing::TestFolder() + "/two elements.lib";
  ASSERT_EQ(two.SaveLibraryFile(small), 1);
  InMaterialEditor([&](TFormMaterials* form) {
    answer = small;
    requests.clear();
    ASSERT_TRUE(Trigger(form->PopupMenuTree, "&Load Elements..."));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Load Material Data");
    EXPECT_EQ(requests[0].mode, kFileDialogOpen);
  });
  ASSERT_EQ(program.Library().GetCount(), 2);
  EXPECT_STREQ(program.Library().GetName(1), "Loaded_Two");
}

// An element library larger than memory allows, loaded with "&Load
// Elements...": the program says it is out of memory (not that the file is
// corrupt), once, and the model keeps its elements. The shortage is brought
// about by capping how many records a table may hold.
TEST_F(LibraryEditorsWindow, ALibraryTooLargeForMemorySaysSoAndKeepsTheElements) {
  LibraryClass many;
  ASSERT_EQ(many.NewLibrary(), 1);
  ElementRecord r{};
  InitElementRecord(r);
  for (int i = 0; i < 40; ++i) {
    std::snprintf(r.name, sizeof r.name, "Loaded_%d", i);
    ASSERT_GE(many.AddElement(r, 0), 0);
  }
  std::string path = olx::testing::TestFolder() + "/forty elements.lib";
  ASSERT_EQ(many.SaveLibraryFile(path), 1);
  const int count = program.Library().GetCount();
  ASSERT_GT(count, 1);
  ASSERT_LT(count, 20);
  const std::string first = program.Library().GetName(0);
  InMaterialEditor([&](TFormMaterials* form) {
    answer = path;
    RecordTableAllocationLimit() = 20;
    const bool triggered = Trigger(form->PopupMenuTree, "&Load Elements...");
    RecordTableAllocationLimit() = 0;
    ASSERT_TRUE(triggered);
  });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "ERROR: Out of memory!\n\nCould not add library element.");
  EXPECT_EQ(program.Library().GetCount(), count);
  EXPECT_EQ(program.Library().GetName(0), first);
  EXPECT_LT(program.Library().FindElement("Loaded_0"), 0);
}

// The editor's open dialogs are the program's open dialog, starting where
// it starts: in the install folder before any model file, then in the
// folder of the model opened. "&Load Materials..." offers element files
// first and reads the one chosen into the layer materials.
TEST_F(LibraryEditorsWindow, TheElementEditorsOpenDialogsStartWhereTheProgramsDialogStarts) {
  MaterialClass two;
  two.NewLibrary();
  LayerMaterialRecord brick{};
  InitLayerMaterial(brick);
  std::snprintf(brick.name, sizeof brick.name, "%s", "Loaded_Brick");
  two.AddMaterial(brick);
  std::string file = olx::testing::TestFolder() + "/loaded materials.elf";
  ASSERT_EQ(two.SaveMaterialFile(file), 1);
  struct Case {
    const char* caption;
    QMenu* TFormMaterials::*menu;
    const char* title;
    std::vector<std::string> filters;  // the first words of each, in order
  };
  const Case cases[] = {
      {"&Load Materials...", &TFormMaterials::PopupMenuMaterials, "Load Element Data",
       {"Element Library Files", "Material Library Files", "All Files"}},
      {"&Load Elements...", &TFormMaterials::PopupMenuTree, "Load Material Data",
       {"Material Library Files", "Orielux Model Files", "All Files"}},
      {"Select &Library...", &TFormMaterials::PopupMenuLibrary, "Select Material Library",
       {"Material Library Files", "Orielux Model Files", "All Files"}},
  };
  for (const bool opened : {false, true}) {
    if (opened) StartWithSampleCopy("small_house");
    ASSERT_EQ(program.CurrentFile().empty(), !opened);
    const std::string folder =
        opened ? std::filesystem::path(program.CurrentFile()).parent_path().string() : program.InstallFolder();
    ASSERT_FALSE(folder.empty());
    InMaterialEditor([&](TFormMaterials* form) {
      for (const Case& c : cases) {
        requests.clear();
        answer.clear();  // cancelled
        ASSERT_TRUE(Trigger(form->*c.menu, c.caption)) << c.caption;
        ASSERT_EQ(requests.size(), 1u) << c.caption;
        EXPECT_EQ(requests[0].title, c.title);
        EXPECT_EQ(requests[0].mode, kFileDialogOpen) << c.caption;
        EXPECT_EQ(requests[0].folder, folder) << c.caption << (opened ? " (model opened)" : " (new model)");
        ASSERT_EQ(requests[0].filters.size(), c.filters.size()) << c.caption;
        for (size_t i = 0; i < c.filters.size(); ++i)
          EXPECT_EQ(requests[0].filters[i].first.rfind(c.filters[i], 0), 0u) << requests[0].filters[i].first;
      }
      if (!opened) return;
      // The chosen element file's materials fill the list.
      form->PageControlProperties->setCurrentWidget(form->PageLayers);
      answer = file;
      ASSERT_TRUE(Trigger(form->PopupMenuMaterials, "&Load Materials..."));
      EXPECT_FALSE(form->ListBoxMaterials->findItems("Loaded_Brick", Qt::MatchExactly).isEmpty());
      boxes.answer = LibraryHost::kResultNo;  // the global library's changes are not saved on closing
    });
  }
  GlobalMaterials().SetChanged(0);  // the global library outlives the test
}

// Moving the splitter gives the list what it moved and keeps the pages'
// width: the window grows or shrinks by as much, its client width the
// splitter's left + the pages' width + 3, as on showing.
TEST_F(LibraryEditorsWindow, TheSplitterKeepsThePagesWidthAndSizesTheWindow) {
  InMaterialEditor([&](TFormMaterials* form) {
    QSplitterHandle* handle = form->Splitter1->handle(1);
    ASSERT_NE(handle, nullptr);
    // The splitter's bar follows the list straight away.
    const auto splitterLeft = [&] { return form->PanelList->mapTo(form, QPoint(form->PanelList->width(), 0)).x(); };
    const auto ruleHolds = [&] {
      EXPECT_EQ(form->width(), splitterLeft() + form->PageControlProperties->width() + 3);
      EXPECT_EQ(form->PanelMaterial->width(), form->PageControlProperties->width());
    };
    ruleHolds();
    const int page = form->PageControlProperties->width();
    const int list = form->PanelList->width();
    const int width = form->width();
    // Dragged by the mouse: 60 pixels right, then 40 back left.
    // The pointer's screen positions; the handle moves under it.
    const auto mouse = [handle](QEvent::Type type, QPoint screen, Qt::MouseButtons held) {
      QMouseEvent e(type, handle->mapFromGlobal(screen), screen, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(handle, &e);
    };
    int dragged = 0;
    for (const int step : {60, -40}) {
      const QPoint from = handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
      mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
      mouse(QEvent::MouseMove, from + QPoint(step / 2, 0), Qt::LeftButton);
      mouse(QEvent::MouseMove, from + QPoint(step, 0), Qt::LeftButton);
      mouse(QEvent::MouseButtonRelease, from + QPoint(step, 0), Qt::NoButton);
      QApplication::processEvents();
      dragged += step;
      EXPECT_EQ(form->PanelList->width(), list + dragged) << step;
      EXPECT_EQ(form->PageControlProperties->width(), page) << step;
      EXPECT_EQ(form->width(), width + dragged) << step;
      ruleHolds();
    }
  });
}

TEST_F(LibraryEditorsWindow, TheEditorsHelpButtonsOpenTheirPagesInTheProgramsHelp) {
  auto* help = dynamic_cast<FileHelpService*>(program.Help());
  ASSERT_NE(help, nullptr);
  InMaterialEditor([](TFormMaterials* form) { form->ButtonHelp->click(); });
  EXPECT_EQ(help->LastPage(), help->Folder() + "/technical/dialog-boxes/ml-dialog-tab.htm");

  bool seen = false;
  WhenShown<TFormSchedule>([&](TFormSchedule* form) {
    seen = true;
    form->Button3->click();
    static_cast<QDialog*>(form)->reject();
  });
  program.Dispatcher().DoCommand(cmd::kScheduleEditor, 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(help->LastPage(), help->Folder() + "/technical/dialog-boxes/schedule.htm");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

TEST_F(LibraryEditorsWindow, GlobalLibraryChangesAreSavedToAFileOfTheUsersNotOverTheShippedOne) {
  const std::string shipped = SharedDataFolder() + "/libraries/ORIELUX z520.lib";
  ASSERT_EQ(program.Library().LibraryPath(), shipped);
  const std::string shippedBytes = FileBytes(shipped);
  const std::string setting = ReadSetting(orielux_settings::kMaterialLibrary, "");
  const std::string snapshot = program.Settings().materialLibrary;
  const std::string user = olx::testing::TestFolder() + "/User.lib";
  answer = user;
  boxes.answers = {LibraryHost::kResultNo,   // the renamed copy is not applied to the model
                   LibraryHost::kResultYes,  // save the global library's changes
                   LibraryHost::kResultOk};  // and make the new file the default
  InMaterialEditor([](TFormMaterials* form) {
    form->EditName->setText("Copied_To_Global");
    form->ButtonAddLib->click();
    form->ButtonClose->click();
  });
  // The preferences (and their "Store as Default Settings...") hold the new default.
  const std::string remembered = program.Settings().materialLibrary;
  program.Settings().materialLibrary = snapshot;
  const int copied = FindLibraryElement(GlobalMaterials(), "Copied_To_Global");
  if (copied >= 0) GlobalMaterials().DeleteLibraryElement(copied);  // the global library outlives the test
  GlobalMaterials().SetChanged(0);
  WriteSetting(orielux_settings::kMaterialLibrary, setting.empty() ? std::string(".") : setting);
  if (FileBytes(shipped) != shippedBytes) {
    std::ofstream(shipped, std::ios::binary) << shippedBytes;
    FAIL() << "the shipped library was overwritten";
  }
  ASSERT_GE(copied, 0);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().title, "Save Material Library");
  EXPECT_EQ(requests.back().fileName, "User.lib");
  MaterialClass saved;
  ASSERT_EQ(saved.LoadLibraryFile(user), 1);
  EXPECT_GE(FindLibraryElement(saved, "Copied_To_Global"), 0);
  EXPECT_EQ(program.Library().LibraryPath(), user);
  EXPECT_TRUE(boxes.Saw("Your default element library is about to be set to:"));
  EXPECT_EQ(remembered, user);
}

// Rays on show in the hall, then every element made 90 % absorbent in the
// editor and kept with "&Close": each reflection must now lose
// 10 log10(1 - 0.9) = -10 dB of the energy arriving, as the levels and
// colours drawn show at once.
TEST_F(LibraryEditorsWindow, KeptMaterialChangesRelevelTheRaysOnShow) {
  OpenSample("community_hall");
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.RaysPanel()->AngleEdit()->setText("40");
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kGenerateRays, 0), 1);
  RayManagementClass& rays = acoustics.Rays();
  ASSERT_GT(rays.GetNodeCount(), 40);
  program.Model().displayMode = kDisplayGeneratedRays;
  // Reflections off a surface with an element of the model's own.
  auto tenDecibelDrops = [&] {
    int drops = 0, reflections = 0;
    for (int k = 0; k < rays.GetNodeCount(); ++k) {
      const RayNode& n = rays.Node(k);
      if (!program.Model().IsValidObject(n.object)) continue;
      ++reflections;
      if (std::abs(n.GetReflectedLevel() - n.GetIncidentLevel() + 10.0f) <= 0.25f) ++drops;
    }
    return std::pair{drops, reflections};
  };
  const auto before = tenDecibelDrops();
  ASSERT_GT(before.second, 40);
  ASSERT_LT(before.first * 2, before.second);
  InMaterialEditor([&](TFormMaterials* form) {
    LibraryClass& library = program.Library();
    for (int e = 0; e < library.GetCount(); ++e)
      if (ElementRecord* record = library.GetElement(e))
        for (int b = 0; b < kOctaveBandCount; ++b) record->profile[b] = 0.9f;
    form->ButtonClose->click();
  });
  const auto after = tenDecibelDrops();
  EXPECT_EQ(after.second, before.second);
  EXPECT_GE(after.first * 10, after.second * 9) << after.first << " of " << after.second;
}

TEST_F(LibraryEditorsWindow, TheElementEditorOpensOverTheWindowWithTheGridsLabels) {
  // Each showing is centred over the main window, wherever that was moved.
  QPoint centres[2];
  for (int i = 0; i < 2; ++i) {
    window->setGeometry(40 + 150 * i, 30 + 60 * i, 1000, 700);
    QApplication::processEvents();
    InMaterialEditor([&](TFormMaterials* form) { centres[i] = form->geometry().center() - window->geometry().center(); });
    EXPECT_LE(centres[i].manhattanLength(), 4) << i;
  }
  // CFD cells shown in the analysis grid label the ancillary values as
  // boundary conditions.
  const int before = TheGrid.volumeMode;
  TheGrid.volumeMode = kVolumeCells;
  QString first;
  int cfd = -1;
  InMaterialEditor([&](TFormMaterials* form) {
    cfd = form->CfdMode;
    first = form->StringGridCosts->Cell(0, 0);
  });
  TheGrid.volumeMode = before;
  EXPECT_EQ(cfd, 1);
  EXPECT_EQ(first.toStdString(), "Internal Heat Gains (W/m2):");
}

TEST_F(LibraryEditorsWindow, TheThermalMessageIsTheProgramsAndItsDontShowChoiceIsKept) {
  const float before = ReadSettingFloat(orielux_settings::kThermalValuesShown);
  WriteSettingFloat(orielux_settings::kThermalValuesShown, 0.0f);
  int layered = -1;
  for (int i = 0; i < program.Library().GetCount() && layered < 0; ++i)
    if (const ElementRecord* e = program.Library().GetElement(i); e->layerCount > 0 && e->type <= kElementDoor)
      layered = i;
  ASSERT_GE(layered, 0);
  boxes.ticks = {true};                      // "&Don't show me this again."
  boxes.answers = {kResultOk,
                   LibraryHost::kResultNo};  // closing: the new values are not applied
  InMaterialEditor([&](TFormMaterials* form) {
    // "Layer options" opens the layer menu.
    form->SpeedButtonLayerMenu->click();
    EXPECT_EQ(QApplication::activePopupWidget(), form->PopupMenuLayers);
    form->PopupMenuLayers->close();
    form->SelectTreeElement(layered);
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    // The shipped library's layer materials are offered to build from.
    EXPECT_GT(form->ListBoxMaterials->count(), 5);
    EXPECT_EQ(form->ListBoxMaterials->count(), GlobalMaterials().GetMaterialCount());
    form->ButtonUpdateProperties->click();
    form->ButtonUpdateProperties->click();  // not asked again
  });
  const float after = ReadSettingFloat(orielux_settings::kThermalValuesShown);
  WriteSettingFloat(orielux_settings::kThermalValuesShown, before);
  int shown = 0;
  for (size_t i = 0; i < boxes.shown.size(); ++i)
    if (boxes.shown[i].find("the Thermal Lag value is not calculated") != std::string::npos) {
      ++shown;
      EXPECT_EQ(boxes.captions[i], "&OK");
    }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(after, 1.0f);
}

}  // namespace
