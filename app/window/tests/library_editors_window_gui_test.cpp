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
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/help_service.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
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
  boxes.answers = {kResultNo,                // "&Don't show me this again."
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
