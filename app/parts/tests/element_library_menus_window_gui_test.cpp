// The element editor's library menus as the program opens them (Model >
// Material Library...): the global library is edited once "&Edit Library"
// allows it, saved under a file of the user's, made the default that the
// next start reads, and another library is selected and loaded into the
// model; the layer materials go to an element file and come from one or
// from "elm:" text lines.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window_settings.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

int FindGlobalElement(const MaterialClass& materials, const std::string& name) {
  for (int i = 0; i < materials.GetLibraryElementCount(); ++i)
    if (name == materials.GetLibraryElementName(i)) return i;
  return -1;
}

int FindLayerMaterial(const MaterialClass& materials, const std::string& name) {
  for (int i = 0; i < materials.GetMaterialCount(); ++i)
    if (name == materials.GetMaterialName(i)) return i;
  return -1;
}

std::vector<std::string> TreeElements(QTreeWidget* tree) {
  std::vector<std::string> names;
  for (int g = 0; g < tree->topLevelItemCount(); ++g)
    for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
      names.push_back(tree->topLevelItem(g)->child(c)->text(0).toStdString());
  return names;
}

struct ElementLibraryMenusWindow : MainWindowTest {
  std::vector<FileDialogRequest> requests;
  std::string answer;  // the path each file dialog gives; empty cancels
  std::string shipped, settingBefore, preferenceBefore;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer.empty() ? FileDialogAnswer{0, ""} : FileDialogAnswer{1, answer};
    });
    shipped = program.Library().LibraryPath();
    settingBefore = ReadSetting(orielux_settings::kMaterialLibrary, "");
    preferenceBefore = program.Settings().materialLibrary;
  }
  // The global library outlives the test: it is the shipped one again.
  void TearDown() override {
    SetFileDialogFunction({});
    WriteSetting(orielux_settings::kMaterialLibrary, settingBefore.empty() ? std::string(".") : settingBefore);
    program.Settings().materialLibrary = preferenceBefore;
    program.Library().SetLibraryPath(shipped);
    GlobalMaterials().LoadLibraryFile(shipped);
    GlobalMaterials().SetChanged(0);
    MainWindowTest::TearDown();
  }

  void InEditor(const std::function<void(TFormMaterials*)>& act) {
    bool seen = false;
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      act(form);
      if (form->isVisible()) static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    Do(cmd::kMaterialLibrary);
    ASSERT_TRUE(seen);
  }

  // Clicks `button`, which opens its menu, and chooses `caption`.
  static bool Choose(QAbstractButton* button, const char* caption) {
    button->click();
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption) chosen = a;
    menu->close();
    QApplication::processEvents();
    if (!chosen || !chosen->isEnabled()) return false;
    chosen->trigger();
    QApplication::processEvents();
    return true;
  }
};

TEST_F(ElementLibraryMenusWindow, TheGlobalLibraryIsEditedSavedMadeDefaultAndAnotherSelected) {
  const std::string folder = olx::testing::TestFolder();
  const std::string user = folder + "/My elements.lib";
  const int globalCount = GlobalMaterials().GetLibraryElementCount();
  ASSERT_GT(globalCount, 2);
  std::string renamedFrom, deleted;
  InEditor([&](TFormMaterials* form) {
    form->TabControlLibrary->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle().toStdString(), "ORIELUX: " + shipped);
    EXPECT_FALSE(form->StringGridProperties->isEnabled());
    EXPECT_TRUE(form->ButtonLibrary->isVisible());
    EXPECT_TRUE(form->ButtonAddModel->isVisible());
    EXPECT_FALSE(form->ButtonNew->isVisible());

    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Edit Library"));
    EXPECT_TRUE(form->StringGridProperties->isEnabled());
    EXPECT_TRUE(form->EditName->isEnabled());
    // The element shown is renamed and applied into the global library.
    renamedFrom = form->EditName->text().toStdString();
    form->EditName->selectAll();
    QTest::keyClicks(form->EditName, "Renamed_In_Global");
    EXPECT_TRUE(form->ButtonApply->isEnabled());
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    EXPECT_GE(FindGlobalElement(GlobalMaterials(), "Renamed_In_Global"), 0);
    EXPECT_LT(FindGlobalElement(GlobalMaterials(), renamedFrom), 0);
    const auto names = TreeElements(form->TreeViewLibrary);
    EXPECT_NE(std::find(names.begin(), names.end(), "Renamed_In_Global"), names.end());

    // Another element is chosen in the tree and deleted from the library.
    const int victim = GlobalMaterials().GetLibraryElementCount() - 1;
    deleted = GlobalMaterials().GetLibraryElementName(victim);
    ASSERT_NE(deleted, "Renamed_In_Global");
    ASSERT_TRUE(form->SelectTreeElement(victim));
    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Delete Material..."));
    EXPECT_EQ(GlobalMaterials().GetLibraryElementCount(), globalCount - 1);
    EXPECT_LT(FindGlobalElement(GlobalMaterials(), deleted), 0);
    EXPECT_EQ(TreeElements(form->TreeViewLibrary).size(), size_t(globalCount - 1));

    answer = user;
    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Save Library..."));
    EXPECT_EQ(requests.back().title, "Save Material Library");
    EXPECT_EQ(form->windowTitle().toStdString(), "ORIELUX - " + user);
    EXPECT_EQ(program.Library().LibraryPath(), user);

    boxes.answers = {LibraryHost::kResultOk};
    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Make Default..."));
    EXPECT_TRUE(boxes.Saw("Your default element library is about to be set to:\n\n  " + user));
    EXPECT_EQ(ReadSetting(orielux_settings::kMaterialLibrary, ""), user);
  });
  // The saved file reads back with the edit and without the deleted element.
  MaterialClass saved;
  ASSERT_EQ(saved.LoadLibraryFile(user), 1);
  EXPECT_EQ(saved.GetLibraryElementCount(), globalCount - 1);
  EXPECT_GE(FindGlobalElement(saved, "Renamed_In_Global"), 0);
  EXPECT_LT(FindGlobalElement(saved, deleted), 0);
  EXPECT_EQ(saved.GetMaterialCount(), GlobalMaterials().GetMaterialCount());
  // The next start takes the user's file as its library.
  EXPECT_EQ(ResolveMaterialLibrary(ReadSetting(orielux_settings::kMaterialLibrary), SharedDataFolder()), user);
}

// "Select &Library..." shows another library's elements under its path;
// "&Add to Model  >>" copies one into the model, "&Load Library into
// Model..." replaces the model's elements with a library's.
TEST_F(ElementLibraryMenusWindow, AnotherLibraryIsSelectedAndItsElementsGoIntoTheModel) {
  const std::string two = olx::testing::TestFolder() + "/two elements.lib";
  {
    LibraryClass file;
    file.NewLibrary();
    ElementRecord r{};
    InitElementRecord(r);
    r.type = 2;  // floors
    for (const char* name : {"Picked_Wall", "Other_Wall"}) {
      std::snprintf(r.name, sizeof r.name, "%s", name);
      ASSERT_GE(file.AddElement(r, 0), 0);
    }
    std::string path = two;
    ASSERT_EQ(file.SaveLibraryFile(path), 1);
  }
  const int modelCount = program.Library().GetCount();
  InEditor([&](TFormMaterials* form) {
    form->TabControlLibrary->setCurrentIndex(1);
    QApplication::processEvents();
    answer = two;
    ASSERT_TRUE(Choose(form->ButtonLibrary, "Select &Library..."));
    EXPECT_EQ(requests.back().title, "Select Material Library");
    EXPECT_EQ(form->windowTitle().toStdString(), "ORIELUX: " + two);
    auto names = TreeElements(form->TreeViewLibrary);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other_Wall", "Picked_Wall"}));
    ASSERT_TRUE(form->SelectTreeElement(FindGlobalElement(GlobalMaterials(), "Picked_Wall")));
    EXPECT_EQ(form->EditName->text(), "Picked_Wall");
    QTest::mouseClick(form->ButtonAddModel, Qt::LeftButton);
    EXPECT_EQ(program.Library().GetCount(), modelCount + 1);
    EXPECT_GE(program.Library().FindElement("Picked_Wall"), 0);

    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Load Library into Model..."));
    EXPECT_EQ(requests.back().title, "Load Material Data");
  });
  EXPECT_EQ(program.Library().GetCount(), 2);
  EXPECT_GE(program.Library().FindElement("Other_Wall"), 0);
}

// "&Save Materials..." writes the layer materials to an element file;
// "&Load Materials..." reads "elm:" text lines (group code to hatch, names
// cut to 31 characters) and the element file back.
TEST_F(ElementLibraryMenusWindow, LayerMaterialsGoToAnElementFileAndComeFromTextLines) {
  const std::string folder = olx::testing::TestFolder();
  const std::string elf = folder + "/layers";
  const std::string text = folder + "/layers.txt";
  std::ofstream(text) << "Materials typed by hand\n"
                         "elm: 1940 920 1.15 110 5 Brick_From_Text\n"
                         "elm: 2400 1000 1.4 150 2 Concrete_From_Text\n"
                         "ignored words elm: 30 1400 0.035 50 12 An_Insulation_Whose_Name_Is_Too_Long_For_It\n"
                         "elm: 1.2 1000 0 50 1 Gap_From_Text\n";
  const int count = GlobalMaterials().GetMaterialCount();
  ASSERT_GT(count, 4);
  InEditor([&](TFormMaterials* form) {
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    QApplication::processEvents();
    answer = elf;
    ASSERT_TRUE(Choose(form->SpeedButtonMatMenu, "&Save Materials..."));
    ASSERT_TRUE(std::filesystem::exists(elf + ".elf"));

    answer = text;
    ASSERT_TRUE(Choose(form->SpeedButtonMatMenu, "&Load Materials..."));
    EXPECT_EQ(requests.back().title, "Load Element Data");
    EXPECT_EQ(form->ListBoxMaterials->count(), 4);
    EXPECT_EQ(form->ListBoxMaterials->findItems("Brick_From_Text", Qt::MatchExactly).size(), 1);

    answer = elf + ".elf";
    ASSERT_TRUE(Choose(form->SpeedButtonMatMenu, "&Load Materials..."));
    EXPECT_EQ(form->ListBoxMaterials->count(), count);
    // Loading materials changed the global library: closing asks to save it.
    boxes.answers = {LibraryHost::kResultNo};
  });
  EXPECT_TRUE(boxes.Saw("You have made changes to your global library.\nSave them now?"));
  // What the text gave, checked after the element file's materials came back:
  MaterialClass typed;
  ASSERT_EQ(typed.LoadMaterialFile(text), 1);
  struct Case {
    const char* name;
    float width, density, heat, conductivity;
    int group, hatch;
  };
  const Case cases[] = {
      {"Brick_From_Text", 110, 1940, 920, 1.15f, 5, 25},
      {"Concrete_From_Text", 150, 2400, 1000, 1.4f, 2, 35},
      {"An_Insulation_Whose_Name_Is_Too",  // its first 31 characters
       50, 30, 1400, 0.035f, 12, 95},
      {"Gap_From_Text", 50, 1.2f, 1000, 0, 1, 0},
  };
  ASSERT_EQ(typed.GetMaterialCount(), 4);
  for (const Case& c : cases) {
    const int i = FindLayerMaterial(typed, c.name);
    ASSERT_GE(i, 0) << c.name;
    LayerMaterialRecord m{};
    ASSERT_EQ(typed.GetMaterial(i, m), 1);
    EXPECT_FLOAT_EQ(m.width, c.width) << c.name;
    EXPECT_FLOAT_EQ(m.density, c.density) << c.name;
    EXPECT_FLOAT_EQ(m.specificHeat, c.heat) << c.name;
    EXPECT_FLOAT_EQ(m.conductivity, c.conductivity) << c.name;
    EXPECT_EQ(m.group, c.group) << c.name;
    EXPECT_EQ(m.hatch, c.hatch) << c.name;
  }
  EXPECT_EQ(GlobalMaterials().GetMaterialCount(), count);
}

// "&Load Library into Model..." given a model file as it is shipped (the box
// room): its 18 elements become the model's, an element deleted before is
// back with the four layers of its description (brick, cavity, brick,
// plaster) and the U-value 1.5 it is stored with.
TEST_F(ElementLibraryMenusWindow, AShippedModelFileLoadsAsAnElementLibrary) {
  const int wall = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(wall, 0);
  ASSERT_EQ(program.Library().DeleteElement(wall), 1);
  ASSERT_LT(program.Library().FindElement("BrickCavity_Plastered"), 0);
  InEditor([&](TFormMaterials* form) {
    form->TabControlLibrary->setCurrentIndex(1);
    QApplication::processEvents();
    answer = SamplePath("box_room");
    ASSERT_TRUE(Choose(form->ButtonLibrary, "&Load Library into Model..."));
    EXPECT_EQ(requests.back().title, "Load Material Data");
  });
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(program.Library().GetCount(), 18);
  const int back = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(back, 0);
  const ElementRecord* e = program.Library().GetElement(back);
  EXPECT_EQ(e->layerCount, 4);
  EXPECT_FLOAT_EQ(e->properties[0], 1.5f);
  EXPECT_FLOAT_EQ(e->layers[1].width, 50.0f);
}

// A name typed with blanks and brackets is held by the model's library with
// each of them as "_"; once applied, the editor's name box and the tree show
// the name the library holds (as the side panel and the reopened model do),
// not the one typed, and nothing is left pending.
TEST_F(ElementLibraryMenusWindow, AnAppliedNameShowsAsTheLibraryHoldsIt) {
  const int wall = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(wall, 0);
  InEditor([&](TFormMaterials* form) {
    ASSERT_TRUE(form->SelectTreeElement(wall));
    QApplication::processEvents();
    form->EditName->setFocus();
    form->EditName->selectAll();
    QTest::keyClicks(form->EditName, "Brick Wall (110mm)");
    ASSERT_TRUE(form->ButtonApply->isEnabled());
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->EditName->text().toStdString(), "Brick_Wall__110mm_");
    const std::vector<std::string> names = TreeElements(form->TreeViewLibrary);
    EXPECT_NE(std::find(names.begin(), names.end(), "Brick_Wall__110mm_"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Brick Wall (110mm)"), names.end());
    EXPECT_FALSE(form->ButtonApply->isEnabled());
  });
  EXPECT_EQ(program.Library().FindElement("Brick_Wall__110mm_"), wall);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();  // nothing left to apply on closing
}

// The layers page's material details: "&Edit Material Data..." shows the
// chosen material in the panel (width "%0.1f", density "%0.3f", conductivity
// "%0.3f", hatch whole); a typed conductivity goes into the global library on
// "Apply Changes"; "Add as New" under a name the library holds asks before
// replacing (No adds nothing), under a new name adds one; "Cancel" shows the
// section again. "&Insert Layer" on row 2 repeats the layer before it there
// and "&Delete Layer" takes it away again.
TEST_F(ElementLibraryMenusWindow, MaterialDetailsAndLayerInsertAndDelete) {
  const int wall = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(wall, 0);
  const auto trigger = [](QMenu* menu, const char* caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption && a->isEnabled()) {
        a->trigger();
        QApplication::processEvents();
        return true;
      }
    return false;
  };
  const int count = GlobalMaterials().GetMaterialCount();
  boxes.answer = LibraryHost::kResultNo;  // no replacing, nothing applied on the way out
  InEditor([&](TFormMaterials* form) {
    ASSERT_TRUE(form->SelectTreeElement(wall));
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    QApplication::processEvents();
    const auto items = form->ListBoxMaterials->findItems("Plaster", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    form->ListBoxMaterials->setCurrentItem(items[0]);
    ASSERT_TRUE(trigger(form->PopupMenuMaterials, "&Edit Material Data..."));
    EXPECT_TRUE(form->PanelElementData->isVisible());
    EXPECT_EQ(form->EditMatName->text().toStdString(), "Plaster");
    EXPECT_EQ(form->EditMatWidth->text().toStdString(), "13.0");
    EXPECT_EQ(form->EditMatDensity->text().toStdString(), "1300.000");
    EXPECT_EQ(form->EditMatConduct->text().toStdString(), "0.500");
    EXPECT_EQ(form->EditMatHatch->text().toStdString(), "85");
    EXPECT_FALSE(form->ButtonMatApply->isEnabled());
    EXPECT_FALSE(form->ButtonMatAdd->isEnabled());

    form->EditMatConduct->selectAll();
    QTest::keyClicks(form->EditMatConduct, "0.57");
    ASSERT_TRUE(form->ButtonMatApply->isEnabled());
    QTest::mouseClick(form->ButtonMatApply, Qt::LeftButton);
    const int plaster = GlobalMaterials().FindMaterial("Plaster");
    ASSERT_GE(plaster, 0);
    LayerMaterialRecord m{};
    ASSERT_EQ(GlobalMaterials().GetMaterial(plaster, m), 1);
    EXPECT_FLOAT_EQ(m.conductivity, 0.57f);
    EXPECT_FLOAT_EQ(m.density, 1300.0f);

    form->EditMatDensity->selectAll();
    QTest::keyClicks(form->EditMatDensity, "1300");  // a typed edit offers "Add as New"
    ASSERT_TRUE(form->ButtonMatAdd->isEnabled());
    QTest::mouseClick(form->ButtonMatAdd, Qt::LeftButton);
    EXPECT_TRUE(boxes.Saw("The material 'Plaster' already exists\nin your library.  Replace it?"));
    EXPECT_EQ(GlobalMaterials().GetMaterialCount(), count);
    form->EditMatName->setText("Lime Plaster");
    QTest::mouseClick(form->ButtonMatAdd, Qt::LeftButton);
    EXPECT_EQ(GlobalMaterials().GetMaterialCount(), count + 1);
    EXPECT_EQ(form->ListBoxMaterials->findItems("Lime Plaster", Qt::MatchExactly).size(), 1);
    QTest::mouseClick(form->ButtonMatCancel, Qt::LeftButton);
    EXPECT_FALSE(form->PanelElementData->isVisible());
    EXPECT_TRUE(form->LayersCanvas->isVisible());

    EditGrid* grid = form->StringGridLayers;
    grid->setCurrentCell(2, 1);
    ASSERT_TRUE(trigger(form->PopupMenuLayers, "&Insert Layer"));
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->Cell(2, 1).toStdString(), "Brick");
    EXPECT_EQ(grid->Cell(3, 1).toStdString(), "Air Gap");
    grid->setCurrentCell(2, 1);
    ASSERT_TRUE(trigger(form->PopupMenuLayers, "&Delete Layer"));
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->Cell(2, 1).toStdString(), "Air Gap");
  });
}

// "&Delete Element..." on the shipped box room's brick wall, used by its
// walls: the question names how many objects use it and the next wall they
// are given ("TimberFrame_Insulated"); OK takes the element away, the tree
// shows that next wall, the walls use it; Edit > Undo afterwards brings the
// element and its walls back.
TEST_F(ElementLibraryMenusWindow, DeletingAUsedElementReassignsItsObjectsAndUndoBringsItBack) {
  OpenSample("box_room");
  const int brick = program.Library().FindElement("BrickCavity_Plastered");
  const int timber = program.Library().FindElement("TimberFrame_Insulated");
  ASSERT_GE(brick, 0);
  ASSERT_GT(timber, brick);
  const int users = M().CountMaterialUsers(brick);
  ASSERT_GT(users, 0);
  const int timberUsers = M().CountMaterialUsers(timber);
  const int count = program.Library().GetCount();
  InEditor([&](TFormMaterials* form) {
    ASSERT_TRUE(form->SelectTreeElement(brick));
    QApplication::processEvents();
    boxes.answers = {LibraryHost::kResultOk};
    QTest::mouseClick(form->ButtonDelete, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Saw(std::to_string(users) +
                          " model objects currently use BrickCavity_Plastered.  These will be assigned  "
                          "TimberFrame_Insulated,\n\nContinue anyway ?"));
    ASSERT_NE(form->TreeViewLibrary->currentItem(), nullptr);
    EXPECT_EQ(form->TreeViewLibrary->currentItem()->text(0).toStdString(), "TimberFrame_Insulated");
    EXPECT_EQ(form->EditName->text().toStdString(), "TimberFrame_Insulated");
    const std::vector<std::string> names = TreeElements(form->TreeViewLibrary);
    EXPECT_EQ(std::find(names.begin(), names.end(), "BrickCavity_Plastered"), names.end());
  });
  EXPECT_EQ(program.Library().GetCount(), count - 1);
  EXPECT_LT(program.Library().FindElement("BrickCavity_Plastered"), 0);
  EXPECT_EQ(M().CountMaterialUsers(program.Library().FindElement("TimberFrame_Insulated")), users + timberUsers);

  Do(cmd::kUndo);
  QApplication::processEvents();
  EXPECT_EQ(program.Library().GetCount(), count);
  const int back = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(back, 0);
  EXPECT_EQ(M().CountMaterialUsers(back), users);
}

// The tree lists names alphabetically as a reader means it, whatever their
// letters' case: a wall named "adobe_wall" (as an element block can name it)
// comes first among the walls, and first of all under "Model Elements" with
// "List &Alphabetically"; the layers page's material list does the same. The
// order is checked against a sort of the names ignoring case.
TEST_F(ElementLibraryMenusWindow, TheTreeSortsNamesIgnoringTheirCase) {
  ElementRecord adobe = *program.Library().GetElement(program.Library().FindElement("BrickCavity_Plastered"));
  std::snprintf(adobe.name, sizeof adobe.name, "%s", "adobe_wall");
  ASSERT_GE(program.Library().AddElement(adobe, 0), 0);
  const auto children = [](QTreeWidgetItem* group) {
    std::vector<std::string> names;
    for (int c = 0; c < group->childCount(); ++c) names.push_back(group->child(c)->text(0).toStdString());
    return names;
  };
  const auto ignoringCase = [](std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
      });
    });
    return names;
  };
  InEditor([&](TFormMaterials* form) {
    QTreeWidgetItem* walls = nullptr;
    for (int g = 0; g < form->TreeViewLibrary->topLevelItemCount(); ++g)
      if (form->TreeViewLibrary->topLevelItem(g)->text(0) == "Walls") walls = form->TreeViewLibrary->topLevelItem(g);
    ASSERT_NE(walls, nullptr);
    const std::vector<std::string> wallNames = children(walls);
    ASSERT_EQ(wallNames.size(), 3u);
    EXPECT_EQ(wallNames.front(), "adobe_wall");
    EXPECT_EQ(wallNames, ignoringCase(wallNames));

    QAction* alphabetical = nullptr;
    for (QAction* a : form->PopupMenuTree->actions())
      if (a->text() == "List &Alphabetically") alphabetical = a;
    ASSERT_NE(alphabetical, nullptr);
    alphabetical->trigger();
    QApplication::processEvents();
    ASSERT_EQ(form->TreeViewLibrary->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form->TreeViewLibrary->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "Model Elements");
    const std::vector<std::string> all = children(root);
    EXPECT_EQ(all.size(), std::size_t(program.Library().GetCount()));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "adobe_wall");
    EXPECT_EQ(all, ignoringCase(all));
  });
  // The layers page's material list, a material read from a text line in
  // small letters among the shipped ones.
  LayerMaterialRecord adobeBlock{};
  std::snprintf(adobeBlock.name, sizeof adobeBlock.name, "%s", "adobe block");
  adobeBlock.width = 300;
  adobeBlock.density = 1500;
  adobeBlock.specificHeat = 900;
  adobeBlock.conductivity = 0.6f;
  adobeBlock.hatch = 25;
  ASSERT_GE(GlobalMaterials().AddMaterial(adobeBlock), 0);
  GlobalMaterials().SetChanged(0);  // nothing to save on closing
  boxes.answer = LibraryHost::kResultNo;
  InEditor([&](TFormMaterials* form) {
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    QApplication::processEvents();
    std::vector<std::string> listed;
    for (int i = 0; i < form->ListBoxMaterials->count(); ++i)
      listed.push_back(form->ListBoxMaterials->item(i)->text().toStdString());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "adobe block");
    EXPECT_EQ(listed, ignoringCase(listed));
  });
}

}  // namespace
