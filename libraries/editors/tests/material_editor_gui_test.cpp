// The element editor on a small model library and global library, with the
// message answers, file names and printer supplied by the test.
#include "libraries/editors/material_editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <deque>

#include "common/orielux_settings_keys.h"
#include "common/graph2d.h"
#include "common/length_units.h"
#include "common/settings.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/editor_services.h"
#include "libraries/profile_clipboard.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "libraries/schedule_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace {

// Every question of the editor and of the libraries it calls takes the next
// scripted answer (OK when none is left) and is recorded.
struct Answers {
  // Taken from the front, so a test lists its answers in the order the questions will come. An
  // answer that no question uses stays queued for the next one.
  std::deque<int> answers;
  std::vector<std::string> asked;
  // The text is recorded before the queue is looked at, so questions answered by the default OK
  // are counted as well.
  int Next(const std::string& text) {
    asked.push_back(text);
    if (answers.empty()) return EditorServices::kResultOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // Counts questions, not occurrences: a text that contains `part` twice adds one, because the
  // comparison yields 0 or 1.
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& t : asked) n += t.find(part) != std::string::npos;
    return n;
  }
};

// Replaces the editor's dialogs so that no test waits for a user. It shares one Answers object
// with Host and Sink, so questions from the editor, the libraries and the model draw on a single
// queue in the order they are asked.
struct ScriptedServices : EditorServices {
  explicit ScriptedServices(Answers& a) : answers(a) {}
  Answers& answers;
  // Open and save dialogs both take from this queue. An empty queue acts as a cancelled dialog,
  // because File then returns an empty path.
  std::deque<std::pair<std::string, int>> files;  // path, filter index
  std::vector<std::string> titles, status;
  bool ctrl = false, dontShow = false;
  // The low byte is red, as the colour cell test shows: 0x3050A0 is painted as QColor(0xA0, 0x50,
  // 0x30). The default here is therefore pure red.
  std::int32_t colour = 0x0000FF;
  // Leaving this empty makes InputText return false, as if the user had cancelled.
  std::string input;
  int ShowMessage(QWidget*, const std::string& text, int, int) override { return answers.Next(text); }
  // Sets the "don't show again" box from dontShow and takes its answer from the same queue as
  // ShowMessage.
  int ShowMessageOnce(QWidget*, const std::string& text, int, bool& d) override {
    d = dontShow;
    return answers.Next(text);
  }
  // The title is recorded even when the dialog counts as cancelled, so a test can check which
  // dialog opened without supplying a file. `filter` is written only when a file is handed out;
  // otherwise the caller's value stays.
  std::string File(const std::string& title, int& filter) {
    titles.push_back(title);
    if (files.empty()) return {};
    auto [path, f] = files.front();
    files.pop_front();
    filter = f;
    return path;
  }
  std::string OpenFile(QWidget*, const std::string& title, const std::vector<int>&, const std::string&,
                       int& filter) override {
    return File(title, filter);
  }
  std::string SaveFile(QWidget*, const std::string& title, const std::vector<int>&, const std::string&,
                       int& filter) override {
    return File(title, filter);
  }
  bool InputText(QWidget*, const std::string&, const std::string&, std::string& text) override {
    text = input;
    return !input.empty();
  }
  bool ChooseColour(QWidget*, std::int32_t& c) override {
    c = colour;
    return true;
  }
  // Sends the print job to a PDF in the test folder, so printing needs no device and the result
  // can be read back as a file.
  bool SetupPrinter(QWidget*, QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(olx::testing::TestFolder()) + "/graph.pdf");
    return true;
  }
  void ShowHelp(const std::string&) override {}
  void ShowStatusDetail(const std::string& d) override { status.push_back(d); }
  bool CtrlHeld() override { return ctrl; }
};

// Passes the questions of the element, material and schedule libraries into the shared queue, so a
// test can count and answer them together with the editor's own.
struct Host : LibraryHost {
  explicit Host(Answers& a) : answers(a) {}
  Answers& answers;
  int ShowMessageDialog(const std::string& text, int, int) override { return answers.Next(text); }
};

// The model's counterpart of Host. Log lines are discarded, and a request for text is refused as
// if it had been cancelled.
struct Sink : MessageSink {
  explicit Sink(Answers& a) : answers(a) {}
  Answers& answers;
  int ShowMessageDialog(const std::string& text, int, int) override { return answers.Next(text); }
  void LogMessage(const std::string&) override {}
  bool InputText(const std::string&, const std::string&, std::string&) override { return false; }
};

// Records each undo request instead of storing a state, so a test can check how many steps were
// asked for and of which kind. The result is always 1.
struct Undo : UndoSink {
  std::vector<std::pair<int, int>> steps;
  int StoreUndo(int step, int argument) override {
    steps.push_back({step, argument});
    return 1;
  }
};

// The defaults are set first and the arguments written over them, so fields without a parameter
// keep what InitLayerMaterial gave them. The copy stops one short of the name field and never
// touches its last byte.
LayerMaterialRecord Material(const char* name, float width, float density, float heat, float k, int hatch, int group) {
  LayerMaterialRecord m{};
  InitLayerMaterial(m);
  std::strncpy(m.name, name, sizeof m.name - 1);
  m.width = width, m.density = density, m.specificHeat = heat, m.conductivity = k, m.hatch = hatch, m.group = group;
  return m;
}

// Builds an element of the given type with default contents. Tests add layers, properties or a
// profile before handing it to a library.
ElementRecord Element(int type, const char* name) {
  ElementRecord e{};
  InitElementRecord(e);
  e.type = type;
  std::strncpy(e.name, name, sizeof e.name - 1);
  return e;
}

QString Folder() { return QString::fromStdString(olx::testing::TestFolder()); }

// The order of the members matters. `answers` comes first because services, host and sink keep
// references to it, and `form` comes last so that it is destroyed first, while the library, model,
// units and graph it was given still exist.
struct Editor : ::testing::Test {
  Answers answers;
  ScriptedServices services{answers};
  Host host{answers};
  Sink sink{answers};
  Undo undo;
  LibraryClass library{&host};
  MaterialClass materials{&host};
  ScheduleClass schedules{&host};
  LibraryElementCatalog catalog{library};
  Model3DClass model;
  LengthUnits units;
  Graph2DClass graph;
  std::unique_ptr<TFormMaterials> form;

  // Builds the state the tests count on by number: model elements 0 Concrete_Wall, 1
  // Single_Glazing, 2 Lamp and 3 Heater, and in the global library two materials and one roof.
  // Adding or reordering elements here changes the indices and counts used throughout the tests.
  void SetUp() override {
    model.SetMessageSink(&sink);
    model.SetUndoSink(&undo);
    model.SetElementCatalog(&catalog);
    library.NewLibrary();
    ElementRecord wall = Element(kElementWall, "Concrete_Wall");
    wall.layerCount = 1;
    wall.layers[0] = Material("Concrete", 100, 2100, 840, 1.4f, 35, 2);
    // The one profile value of the wall that is set here. The clipboard and profile file tests
    // expect it back as 3550.
    wall.profile[0] = 0.355f;
    library.AddElement(wall, 0);
    library.AddElement(Element(kElementWindow, "Single_Glazing"), 0);
    ElementRecord lamp = Element(kElementLight, "Lamp");
    lamp.properties[0] = 800;
    // Falls by 0.05 per step: value 1 is 0.95 and value 10 is 0.5. The profile file tests check
    // these two after a round trip.
    for (int i = 0; i < kDistributionValueCount; ++i) lamp.profile[i] = 1.0f - i / 20.0f;
    library.AddElement(lamp, 0);
    library.AddElement(Element(kElementAppliance, "Heater"), 0);
    // The editor opens on the current element, so tests start with Concrete_Wall shown.
    library.SetCurrentIndex(0);
    library.SetLibraryPath((Folder() + "/global.lib").toStdString());
    materials.NewLibrary();
    materials.AddMaterial(Material("Brick", 110, 1970, 800, 0.84f, 25, 5));
    materials.AddMaterial(Material("Glass_Fibre", 50, 12, 840, 0.035f, 45, 4));
    materials.AddLibraryElement(Element(kElementRoof, "Tiled_Roof"));
    // Clears the changed mark after the additions above, so closing asks about the global library
    // only in tests that set the mark themselves.
    materials.SetChanged(0);
    answers.asked.clear();
    // Settings and the profile clipboard live outside the fixture, and some tests change them.
    // Resetting them before Open keeps one test's values from reaching the next, since the editor
    // reads the auto-apply setting as it opens.
    WriteSettingFloat(orielux_settings::kAutoApplyMaterialDialog, 0.0f);
    WriteSettingFloat(orielux_settings::kThermalValuesShown, 0.0f);
    ClearProfileClipboard();
    Open();
  }
  // Can be called again within a test to get a new editor on the same libraries. If an editor is
  // still held, the assignment builds the new one before destroying the old, and FormShow runs
  // after both.
  void Open() {
    MaterialEditorContext ctx;
    ctx.model = &model, ctx.library = &library, ctx.materials = &materials, ctx.schedules = &schedules;
    ctx.units = &units, ctx.graph = &graph, ctx.services = &services, ctx.installFolder = Folder().toStdString();
    form = std::make_unique<TFormMaterials>(ctx);
    form->FormShow();
    form->show();
    // Waits until the window is really on screen, because later steps depend on visibility, focus
    // and laid-out geometry.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void Type(EditGrid* grid, int row, int column, const QString& text) {
    grid->item(row, column)->setText(text);  // as a closed cell editor reports it
  }
  // Searches all levels of the tree for the exact text and gives the first match, or null. A null
  // result is how tests check that an element has left the tree.
  QTreeWidgetItem* Node(const QString& text) {
    auto items = form->TreeViewLibrary->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.front();
  }
};

TEST_F(Editor, ApplyWritesTheWorkingCopyBackAndUndoDropsEdits) {
  EXPECT_FALSE(form->HasPendingEdits());
  form->EditName->setText("Brick_Wall");
  EXPECT_TRUE(form->HasPendingEdits());
  // Undo reloads the stored element, so the typed name goes and nothing is pending afterwards.
  form->ButtonUndoClick();
  EXPECT_EQ(form->EditName->text(), "Concrete_Wall");
  EXPECT_FALSE(form->HasPendingEdits());

  form->EditName->setText("Brick_Wall");
  form->ButtonApplyClick();
  EXPECT_STREQ(library.GetName(0), "Brick_Wall");
  EXPECT_NE(Node("Brick_Wall"), nullptr);
  ASSERT_EQ(undo.steps.size(), 1u);
  EXPECT_EQ(undo.steps[0].first, kUndoMaterials);
  form->EditName->setText("Brick_Wall_2");
  form->ButtonApplyClick();
  EXPECT_EQ(undo.steps.size(), 1u);  // one undo step per showing of the window

  // A changed type must also move the element to another group of the tree, so the parent's
  // caption is checked as well as the library.
  form->ComboBoxElement->setCurrentIndex(kElementPartition);
  form->ButtonApplyClick();
  EXPECT_EQ(library.GetElementType(0), kElementPartition);
  EXPECT_EQ(Node("Brick_Wall_2")->parent()->text(0), "Partitions");
}

TEST_F(Editor, SwitchingElementsAsksAboutPendingEdits) {
  form->EditName->setText("Edited");
  // Cancel must leave everything as it was: the call returns false, element 0 stays current and
  // the typed name is still pending.
  answers.answers = {EditorServices::kResultCancel};
  EXPECT_FALSE(form->SelectTreeElement(1));
  EXPECT_EQ(library.CurrentIndex(), 0);
  EXPECT_TRUE(form->HasPendingEdits());
  EXPECT_EQ(answers.Count("Apply them before continuing?"), 1);

  form->SelectTreeGroup(kElementDoor);  // a group: no question, edits stay
  EXPECT_EQ(answers.asked.size(), 1u);
  EXPECT_TRUE(form->HasPendingEdits());

  // No discards the typed name and moves on, so element 0 keeps its stored name.
  answers.answers = {EditorServices::kResultNo};
  EXPECT_TRUE(form->SelectTreeElement(1));
  EXPECT_EQ(library.CurrentIndex(), 1);
  EXPECT_STREQ(library.GetName(0), "Concrete_Wall");  // dropped

  form->EditName->setText("Double_Glazing");
  // Yes writes to the element being left, index 1, before the editor shows element 2.
  answers.answers = {EditorServices::kResultYes};
  EXPECT_TRUE(form->SelectTreeElement(2));
  EXPECT_STREQ(library.GetName(1), "Double_Glazing");
  EXPECT_EQ(form->EditName->text(), "Lamp");

  form->AutoApplyChangesItem->setChecked(true);
  form->EditName->setText("Bright_Lamp");
  // With auto-apply on, the edit is written without a question. Comparing the count before and
  // after proves that none was asked.
  const size_t asked = answers.asked.size();
  EXPECT_TRUE(form->SelectTreeElement(3));
  EXPECT_EQ(answers.asked.size(), asked);
  EXPECT_STREQ(library.GetName(2), "Bright_Lamp");
}

TEST_F(Editor, ClosingThroughTheTitleBarAsksInsteadOfDroppingEdits) {
  form->EditName->setText("Kept");
  // close() returns false when the window refuses to close, which is what Cancel has to bring
  // about.
  answers.answers = {EditorServices::kResultCancel};
  EXPECT_FALSE(form->close());  // the title bar's close button
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(answers.Count("Apply them before closing?"), 1);
  answers.answers = {EditorServices::kResultYes};
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_STREQ(library.GetName(0), "Kept");
  // The fallback "5" differs from the expected 0, so a setting that could not be found would fail
  // the check instead of passing by chance.
  EXPECT_FLOAT_EQ(std::stof(ReadSetting(orielux_settings::kAutoApplyMaterialDialog, "5")), 0.0f);
}

TEST_F(Editor, CloseAsksToSaveAChangedGlobalLibrary) {
  // No element edit is pending here, so the question that follows is the one about the global
  // library.
  materials.SetChanged(1);
  answers.answers = {EditorServices::kResultCancel};
  form->ButtonCloseClick();
  EXPECT_TRUE(form->isVisible());
  answers.answers = {EditorServices::kResultYes};
  form->ButtonCloseClick();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(materials.IsChanged(), 0);
  EXPECT_TRUE(QFile::exists(Folder() + "/global.lib"));
  // The question came twice: once for the cancelled close and once for the close that saved.
  EXPECT_EQ(answers.Count("changes to your global library"), 2);
}

// Add New Element: the editor goes on with the element as the model holds
// it, its name cleaned to letters, digits and "_" (the tree's name), and the
// element the editor then applies to is that one, also when it replaced an
// element of that name.
TEST_F(Editor, AddNewElementShowsTheElementAsHeldAndWorksOnIt) {
  // Each character outside the allowed set becomes one "_". The space and the "(" stand side by
  // side, hence the double underscore in My_wall_2__test_.
  form->EditName->setText("My wall-2 (test)");
  form->ButtonNewClick();
  ASSERT_EQ(library.GetCount(), 5);
  EXPECT_NE(Node("My_wall_2__test_"), nullptr);
  EXPECT_EQ(form->EditName->text(), "My_wall_2__test_");
  // The four elements of SetUp hold indices 0 to 3, so the added one is 4 and becomes current.
  EXPECT_EQ(library.CurrentIndex(), 4);

  // The shown element (Concrete_Wall) typed over with the name of another
  // (Heater), added, and the replacement taken.
  library.SetCurrentIndex(0);
  // Changing the library's index directly does not tell the editor, so the tree and the fields are
  // brought up to date by hand.
  form->FillTree();
  form->ShowElement();
  form->EditName->setText("Heater");
  answers.answers = {EditorServices::kResultOk};
  form->ButtonNewClick();
  EXPECT_EQ(answers.Count("already exists"), 1);
  ASSERT_EQ(library.GetCount(), 5);
  // The replacement keeps the place of the element it replaced: the count stays 5 and the current
  // index is Heater's 3, not the wall's 0.
  EXPECT_EQ(library.CurrentIndex(), 3);
  EXPECT_STREQ(library.GetName(0), "Concrete_Wall");
  // An edit applied now goes to the Heater, not over the Concrete_Wall.
  form->MemoDescription->setPlainText("Edited after the add");
  form->ButtonApplyClick();
  // Checks both sides: the wall keeps its name and description, and the new description is found
  // at index 3.
  EXPECT_STREQ(library.GetName(0), "Concrete_Wall");
  EXPECT_STRNE(library.GetElement(0)->description, "Edited after the add");
  EXPECT_STREQ(library.GetElement(3)->description, "Edited after the add");
  EXPECT_EQ(library.FindElement("Heater"), 3);
}

TEST_F(Editor, AddDeleteAndCopyBetweenLibraries) {
  answers.answers = {EditorServices::kResultNo};  // same name: do not replace
  form->ButtonNewClick();
  EXPECT_EQ(library.GetCount(), 4);
  EXPECT_EQ(answers.Count("already exists"), 1);
  form->EditName->setText("Second_Wall");
  form->ButtonNewClick();
  EXPECT_EQ(library.GetCount(), 5);
  EXPECT_NE(Node("Second_Wall"), nullptr);
  EXPECT_FALSE(form->HasPendingEdits());

  // The global library started with the one roof, so a copy of the shown wall makes two.
  form->ButtonAddLibClick();
  EXPECT_EQ(materials.GetLibraryElementCount(), 2);

  // Second_Wall was added as the fifth element, index 4. It is made current and shown again so
  // that Delete acts on it.
  library.SetCurrentIndex(4);
  form->FillTree();
  form->ShowElement();
  answers.answers = {EditorServices::kResultOk};
  form->ButtonDeleteClick();
  EXPECT_EQ(library.GetCount(), 4);
  EXPECT_EQ(Node("Second_Wall"), nullptr);

  // Tab 1 shows the global library, which opens read-only: the grids are locked and the button for
  // copying into the model appears.
  form->TabControlLibrary->setCurrentIndex(1);
  EXPECT_EQ(form->LibraryReadOnly, 1);
  EXPECT_FALSE(form->StringGridProperties->isEnabled());
  EXPECT_TRUE(form->ButtonAddModel->isVisibleTo(form.get()));
  EXPECT_TRUE(form->windowTitle().startsWith("ORIELUX: "));
  // The tree index now counts elements of the global library, not of the model.
  ASSERT_TRUE(form->SelectTreeElement(0));
  form->ButtonAddModelClick();
  EXPECT_GE(library.FindElement("Tiled_Roof"), 0);
  // Edit Library lifts the read-only state, so the grids accept input again.
  form->MenuLibraryEditClick();
  EXPECT_TRUE(form->StringGridProperties->isEnabled());

  // Back on the model tab "&Set as Default" is offered again.
  form->TabControlLibrary->setCurrentIndex(0);
  EXPECT_TRUE(form->ButtonDefault->isEnabled());
  form->ButtonDefaultClick();
  form->ButtonApplyClick();
  // The default is kept per element type, so the current element is looked up under its own type.
  EXPECT_EQ(library.GetDefaultElement(library.GetElementType(library.CurrentIndex())), library.CurrentIndex());
}

TEST_F(Editor, LibraryMenusSaveLoadAndMakeDefault) {
  const std::string path = (Folder() + "/elements.lib").toStdString();
  services.files = {{path, 1}};
  form->MenuItemSaveClick();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  // Removes one element after saving, so a count of 4 after loading shows that the contents came
  // from the file.
  library.DeleteElement(3);
  services.files = {{path, 1}};
  form->MenuItemLoadClick();
  EXPECT_EQ(library.GetCount(), 4);
  EXPECT_EQ(services.titles, (std::vector<std::string>{"Save Material Data", "Load Material Data"}));

  std::string global = (Folder() + "/mine.lib").toStdString();
  materials.SaveLibraryFile(global);
  services.files = {{global, 1}};
  // Choosing a library changes the path used in this run. The stored setting is checked only after
  // "make default" below.
  EXPECT_TRUE(form->MenuLibrarySelectClick());
  EXPECT_EQ(library.LibraryPath(), global);
  answers.answers = {EditorServices::kResultOk};
  form->MenuLibraryDefaultClick();
  EXPECT_EQ(ReadSetting(orielux_settings::kMaterialLibrary, ""), global);
}

TEST_F(Editor, PropertyCellsTakeExpressionsAndShowTheirFormats) {
  // A cell takes an arithmetic expression and keeps its result, here 3.
  Type(form->StringGridProperties, 0, 1, "2*1.5");
  EXPECT_FLOAT_EQ(form->EditElement.properties[0], 3.0f);
  Type(form->StringGridProperties, 6, 1, "42");  // no label on a wall: stays empty
  EXPECT_EQ(form->StringGridProperties->Cell(6, 1), "");
  EXPECT_FLOAT_EQ(form->EditElement.properties[6], 0.0f);
  Type(form->StringGridCosts, 0, 1, "12.5");
  Type(form->StringGridCosts, 5, 1, "12.5");
  Type(form->StringGridCosts, 6, 1, "3.7");
  // Writes the cells again from the stored values, so the checks below see each row's own format.
  // 12.5 appears as "12.50" in row 0 and as "12.5" in row 5, and 3.7 in row 6 appears as "3", cut
  // and not rounded.
  form->ShowPropertyValues();
  EXPECT_EQ(form->StringGridCosts->Cell(0, 1), "12.50");
  EXPECT_EQ(form->StringGridCosts->Cell(5, 1), "12.5");
  EXPECT_EQ(form->StringGridCosts->Cell(6, 1), "3");

  // The CFD labels name the same values, and nothing typed is lost.
  form->MenuCostsClick(1);
  EXPECT_EQ(form->StringGridCosts->Cell(0, 0), "Internal Heat Gains (W/m2):");
  EXPECT_FLOAT_EQ(form->EditElement.properties[0], 3.0f);
  EXPECT_TRUE(form->HasPendingEdits());
  form->ButtonApplyClick();
  EXPECT_FLOAT_EQ(library.GetElementProperty(0, 18), 12.5f);
}

TEST_F(Editor, ImperialUnitsShowAndReadLengthsAndMasses) {
  units.SetUnitMode(LengthUnits::kDecimalInches);
  form->ShowElement();
  // Values are stored in metric units whatever the display: 254 mm has to show as 10 in, and
  // 4.5359237 kg as 10 lb.
  form->EditElement.properties[ElementProp::kThickness] = 254.0f;
  form->EditElement.properties[ElementProp::kWeight] = 4.5359237f;
  form->ShowPropertyValues();
  EXPECT_TRUE(form->StringGridProperties->Cell(8, 0).contains("(in)"));
  EXPECT_TRUE(form->StringGridProperties->Cell(9, 0).contains("(lb)"));
  EXPECT_TRUE(form->StringGridProperties->Cell(8, 1).startsWith("10"));
  EXPECT_EQ(form->StringGridProperties->Cell(9, 1), "10");
  // The way back: 2 in is stored as 50.8 mm, and below 1 lb as 0.45359237 kg.
  Type(form->StringGridProperties, 8, 1, "2");
  EXPECT_NEAR(form->EditElement.properties[ElementProp::kThickness], 50.8f, 1e-3);
  Type(form->StringGridProperties, 9, 1, "1");
  EXPECT_NEAR(form->EditElement.properties[ElementProp::kWeight], 0.45359237f, 1e-5);

  // Layer widths: shown in inches and typed in inches.
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  EXPECT_TRUE(form->StringGridLayers->Cell(0, 2).contains("in"));
  // Grid row 1 is layer 0, because row 0 holds the captions. 4 in is stored as 101.6 mm.
  Type(form->StringGridLayers, 1, 2, "4");
  EXPECT_NEAR(form->EditElement.layers[0].width, 101.6f, 1e-3);
  units.SetUnitMode(LengthUnits::kMillimetres);
}

TEST_F(Editor, AnOpenCellEditorIsNotLostOnApply) {
  QTableWidgetItem* cell = form->StringGridProperties->item(0, 1);
  form->StringGridProperties->setCurrentItem(cell);
  form->StringGridProperties->editItem(cell);
  // The open cell editor is a QLineEdit inside the grid's viewport. Text set there has not reached
  // the cell yet.
  auto* editor = form->StringGridProperties->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("1.75");
  // Text in an open cell does not count as a pending edit, so the buttons are enabled by hand
  // before Apply is called. Apply itself has to close the cell editor and take its text.
  form->ButtonApply->setEnabled(true), form->ButtonUndo->setEnabled(true);
  form->ButtonApplyClick();
  EXPECT_FLOAT_EQ(library.GetElementProperty(0, 0), 1.75f);
}

TEST_F(Editor, GridKeysMoveBetweenCells) {
  form->StringGridProperties->setFocus();
  form->StringGridProperties->setCurrentCell(0, 1);
  QTest::keyClick(form->StringGridProperties, Qt::Key_Down);
  EXPECT_EQ(form->StringGridProperties->currentRow(), 1);
}

TEST_F(Editor, ThermalCalculationFromTheLayers) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  // The first calculation shows its notice and returns with "don't show again" checked, which the
  // second calculation relies on.
  services.dontShow = true;
  form->ButtonUpdatePropertiesClick();
  EXPECT_FLOAT_EQ(form->EditElement.properties[ElementProp::kUValue], 3.98f);
  EXPECT_FLOAT_EQ(form->EditElement.properties[ElementProp::kAdmittance], 5.03f);
  EXPECT_FLOAT_EQ(form->EditElement.properties[ElementProp::kDecrementFactor], 0.85f);
  // 100 mm of concrete at a density of 2100 weighs 0.1 x 2100 = 210 per square metre.
  EXPECT_FLOAT_EQ(form->EditElement.properties[ElementProp::kWeight], 210.0f);
  // The calculation leads on to the properties page, where the new figures can be seen.
  EXPECT_EQ(form->PageControlProperties->currentWidget(), form->PageProperties);
  EXPECT_EQ(form->StringGridProperties->Cell(0, 1), "3.98");
  EXPECT_TRUE(form->HasPendingEdits());
  EXPECT_EQ(answers.Count("Thermal Lag value is not calculated"), 1);
  form->ButtonUpdatePropertiesClick();  // "don't show" was checked
  EXPECT_EQ(answers.Count("Thermal Lag value is not calculated"), 1);
  // Holding Ctrl brings the notice back although it was switched off, so the count goes from 1 to
  // 2.
  services.ctrl = true;
  form->ButtonUpdatePropertiesClick();
  EXPECT_EQ(answers.Count("Thermal Lag value is not calculated"), 2);
}

TEST_F(Editor, LayerMenusHatchesAndMaterials) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  EXPECT_EQ(form->ListBoxMaterials->count(), 2);
  form->StringGridLayers->setCurrentCell(1, 6);
  // The last digit of the hatch number takes the density and the digits before it the pattern: 35
  // becomes 37 with density 7, and 37 becomes 27 with pattern 2.
  form->MenuItemDensityClick(7);
  EXPECT_EQ(form->EditElement.layers[0].hatch, 37);
  form->MenuItemHatchClick(2);
  EXPECT_EQ(form->EditElement.layers[0].hatch, 27);

  form->ListBoxMaterials->setCurrentRow(0);  // "Brick"
  // Without Ctrl a material is inserted at the row it is dropped on. Row 1 is layer 0, so the
  // layers become Brick, Concrete.
  form->DropMaterialOnRow(1, false);  // takes row 1, pushing the concrete down
  ASSERT_EQ(form->EditElement.layerCount, 2);
  EXPECT_STREQ(form->EditElement.layers[0].name, "Brick");
  EXPECT_STREQ(form->EditElement.layers[1].name, "Concrete");
  form->ListBoxMaterials->setCurrentRow(1);
  form->DropMaterialOnRow(7, false);  // below the last: appended
  EXPECT_STREQ(form->EditElement.layers[2].name, "Glass_Fibre");
  // With Ctrl the layer under the mouse is replaced, so the count stays 3 and the layers are
  // Glass_Fibre, Concrete, Glass_Fibre.
  form->DropMaterialOnRow(1, true);   // Ctrl: replaces
  EXPECT_EQ(form->EditElement.layerCount, 3);
  EXPECT_STREQ(form->EditElement.layers[0].name, "Glass_Fibre");

  // Row 2 is the concrete. It goes to the material clipboard and all three layers to the layer
  // clipboard before the row is deleted.
  form->StringGridLayers->setCurrentCell(2, 1);
  form->MenuItemCopyMaterialClick();
  form->MenuItemCopyLayersClick();
  form->MenuItemDeleteLayerClick();
  EXPECT_EQ(form->EditElement.layerCount, 2);
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(1));  // another element: the clipboards stay
  form->MenuItemPasteLayersClick();
  // Three layers come back, not two, because the copy was made before the deletion.
  EXPECT_EQ(form->EditElement.layerCount, 3);
  form->StringGridLayers->setCurrentCell(1, 1);
  // The material clipboard is separate from the one for layers and still holds the concrete copied
  // from the first element.
  form->MenuItemPasteMaterialClick();
  EXPECT_STREQ(form->EditElement.layers[0].name, "Concrete");

  // A click on the section picks the layer.
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  float p[2];
  // The section is drawn 5000 units wide, so x = 4900 lies in the last layer at the right edge and
  // x = 100 in the first. ToScreen turns these into pixels for the click.
  graph.ToScreen(p, 4900, 2500);
  form->LayersCanvasClick(int(p[0]), int(p[1]));
  EXPECT_EQ(form->StringGridLayers->currentRow(), 3);
  graph.ToScreen(p, 100, 2500);  // a real click on the panel
  QTest::mouseClick(form->LayersCanvas, Qt::LeftButton, {}, QPoint(int(p[0]), int(p[1])));
  EXPECT_EQ(form->StringGridLayers->currentRow(), 1);
  // The click also sets the library's current layer, which counts from 0 while the grid's rows
  // count from 1.
  EXPECT_EQ(materials.CurrentLayer(), 0);
}

TEST_F(Editor, ProfileClipboardUsesTheScheduleUnit) {
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  form->MenuProfileCopyClick();
  EXPECT_EQ(ProfileClipboard().values[0], 3550);  // 0.355 in 1/10000
  EXPECT_STREQ(ProfileClipboard().name, "Concrete_Wall");
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(3));  // the appliance: hourly values
  // Pasting divides by 10000, so 3550 becomes 0.355 again in an element of another type.
  form->MenuProfilePasteClick();
  EXPECT_NEAR(form->EditElement.profile[0], 0.355f, 1e-6);
  EXPECT_EQ(form->GridProfile->Cell(1, 1), "0.35");  // "%0.2f" of 0.355 in float

  EXPECT_EQ(ProfileUnits(-45.5f), 0);        // no wrapping of negative values
  // 100 would be 1,000,000 units, far beyond 65535, so it stops at the limit. Likewise -45.5 stops
  // at 0.
  EXPECT_EQ(ProfileUnits(100.0f), 65535);    // held at the top
  EXPECT_EQ(ProfileUnits(0.9999f), 9999);    // rounded, not cut
}

TEST_F(Editor, ProfileKeysChangeTheCurrentPoint) {
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(3));  // hourly, 0 to 1
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  // Column 0 holds the captions, so column 5 is point 4 of the series.
  form->GridProfile->setCurrentCell(1, 5);
  struct Case { int key; Qt::KeyboardModifiers mods; float expect; };
  // Each case starts from the value the one before it left: 0 goes up to 0.01, Shift makes the
  // step ten times as large and gives 0.11, PageUp lowers it to 0.10, and Shift+Down brings it to
  // 0. Ctrl+Up changes nothing. PageDown raises the value and PageUp lowers it, so the order of
  // the cases cannot be changed.
  for (Case c : {Case{Qt::Key_Up, {}, 0.01f}, Case{Qt::Key_PageDown, Qt::ShiftModifier, 0.11f},
                 Case{Qt::Key_PageUp, {}, 0.10f}, Case{Qt::Key_Down, Qt::ShiftModifier, 0.0f},
                 Case{Qt::Key_Up, Qt::ControlModifier, 0.0f}}) {
    form->ProfileKey(c.key, c.mods);
    EXPECT_NEAR(graph.series.GetPointValue(4), c.expect, 1e-5) << c.key;
  }
  // The expression gives 1.5, which the 0 to 1 range cuts to 1. The cell then shows the value held
  // and not the text typed.
  form->GridProfile->item(1, 5)->setText("0.5+1");  // held at the top of the range
  EXPECT_FLOAT_EQ(graph.series.GetPointValue(4), 1.0f);
  EXPECT_EQ(form->GridProfile->Cell(1, 5), "1.00");
  EXPECT_TRUE(form->HasPendingEdits());
  form->ButtonApplyClick();
  EXPECT_FLOAT_EQ(library.GetProfileValue(3, 4), 1.0f);
}

TEST_F(Editor, ProfileFilesRoundTrip) {
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(2));  // the lamp
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  const std::string pfl = (Folder() + "/lamp.pfl").toStdString();
  const std::string ies = (Folder() + "/lamp.ies").toStdString();
  // The two exports take these in turn: first a day profile with filter 2, then photometry with
  // filter 1.
  services.files = {{pfl, 2}, {ies, 1}};
  form->MenuProfileExportClick();
  form->MenuProfileExportClick();
  DayProfile read{};
  // Reading the file through the schedule library shows that the schedule editor would see the
  // same values.
  ASSERT_EQ(schedules.LoadProfileFile(read, pfl), 1);
  EXPECT_EQ(read.values[1], 9500);  // 0.95 in 1/10000, as the schedule editor reads it
  ASSERT_TRUE(QFile::exists(QString::fromStdString(ies)));

  form->ButtonUndoClick();
  // Clears the working copy, so the 0.95 checked below can have come only from the imported file.
  for (float& v : form->EditElement.profile) v = 0;
  services.files = {{pfl, 2}};
  form->MenuProfileImportClick();
  EXPECT_NEAR(form->EditElement.profile[1], 0.95f, 1e-4);
  services.files = {{ies, 1}};
  form->MenuProfileImportClick();
  EXPECT_EQ(form->EditElement.type, kElementLight);
  EXPECT_NEAR(form->EditElement.profile[0], 1.0f, 0.01);
  // Value 10 was written as 0.5. The margin is wider here than for the .pfl file, where 0.95 has
  // to return within 1e-4.
  EXPECT_NEAR(form->EditElement.profile[10], 0.5f, 0.02);
}

TEST_F(Editor, GraphIsSavedAndPrinted) {
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  struct Case { int filter; const char* file; const char* status; const char* format; };
  // The filter number chooses the format. The SVG case has no image format to decode with, so that
  // file is judged by its size alone, while the bitmap and JPEG files must load as pictures.
  for (Case c : {Case{1, "graph.svg", "Graph saved as metafile.", nullptr}, Case{2, "graph.bmp", "Graph saved as bitmap.", "bmp"},
                 Case{3, "graph.jpg", "Graph saved as JPEG.", "jpg"}}) {
    const QString path = Folder() + "/" + c.file;
    services.files = {{path.toStdString(), c.filter}};
    form->MenuCopyClipSaveClick();
    ASSERT_FALSE(services.status.empty());
    EXPECT_EQ(services.status.back(), c.status);
    if (c.format) EXPECT_FALSE(QImage(path, c.format).isNull()) << c.file;
    else EXPECT_TRUE(QFile(path).size() > 100);
  }
  // SetupPrinter sends the job to graph.pdf, so the output can be recognised by the %PDF mark at
  // its start.
  form->MenuCopyClipPrintClick();
  QFile pdf(Folder() + "/graph.pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
  // The section prints from the layers page the same way.
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  // The same command saves whichever drawing the open page shows, here the layer section instead
  // of the profile graph.
  services.files = {{(Folder() + "/section.bmp").toStdString(), 2}};
  form->MenuCopyClipSaveClick();
  EXPECT_FALSE(QImage(Folder() + "/section.bmp", "bmp").isNull());
}

TEST_F(Editor, PictureOfTheEditor) {
  // Works on a copy, because the library's own element should change only through
  // SetCurrentElement below.
  ElementRecord e = *library.GetElement(0);
  e.layers[1] = Material("Insulation", 60, 30, 1400, 0.035f, 45, 4);
  e.layers[2] = Material("Plasterboard", 13, 950, 840, 0.16f, 115, 7);
  e.layers[0].width = 110;
  e.layers[0].hatch = 25;
  std::strcpy(e.layers[0].name, "Brick");
  e.layerCount = 3;
  e.properties[0] = 0.52f;
  library.SetCurrentElement(e);
  form->ShowElement();
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  form->StringGridLayers->setCurrentCell(2, 1);
  // Lets pending layout and paint events run first, so the picture shows the finished page.
  QApplication::processEvents();
  const QImage picture = form->grab().toImage();
  EXPECT_TRUE(picture.save(Folder() + "/material-editor.png"));
  // If the environment variable OLX_KEEP_PICTURES names a folder, the pictures are written there
  // too. Otherwise only the copy in the test folder is made.
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) picture.save(QString(keep) + "/material-editor.png");
  form->PageControlProperties->setCurrentWidget(form->PageProperties);
  QApplication::processEvents();
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES"))
    form->grab().toImage().save(QString(keep) + "/material-editor-properties.png");
}

TEST_F(Editor, TheListPanelShowsItsTabsAndButtonsWhole) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The window opens near its designed width (815), not widened by the
  // global library's buttons that the model tab hides.
  EXPECT_LE(form->width(), 860);
  // The splitter lies between the list panel and the rest of the window. It is looked up by type
  // because the test has no member for it.
  auto* splitter = form->findChild<QSplitter*>();
  ASSERT_NE(splitter, nullptr);
  // The "&" marks the shortcut letter and takes no width of its own, so it is removed before
  // measuring.
  auto whole = [](QPushButton* b) {
    return b->width() >= QFontMetrics(b->font()).horizontalAdvance(b->text().remove('&'));
  };
  // Goes back to tab 0 at the end, since showing the global library's extra button must not leave
  // the model tab's buttons squeezed.
  for (int tab : {0, 1, 0}) {
    form->TabControlLibrary->setCurrentIndex(tab);
    QApplication::processEvents();
    for (QPushButton* b : {form->ButtonDelete, form->ButtonNew, form->ButtonLibrary, form->ButtonAddModel})
      if (b->isVisible()) {
        EXPECT_TRUE(whole(b)) << b->text().toStdString() << " is cut at " << b->width();
      }
    for (int t = 0; t < form->TabControlLibrary->count(); ++t)
      EXPECT_GE(form->TabControlLibrary->tabRect(t).width(),
                QFontMetrics(form->TabControlLibrary->font()).horizontalAdvance(form->TabControlLibrary->tabText(t)))
          << t;
  }
  // Dragging the splitter all the way left stops at the panel's contents.
  splitter->setSizes({0, 2000});
  QApplication::processEvents();
  // A requested width of 0 must not collapse the panel. It stops at its minimum, where the button
  // still shows its whole caption.
  EXPECT_GE(splitter->sizes()[0], 209);
  EXPECT_TRUE(whole(form->ButtonNew));
}

TEST_F(Editor, MaterialListMenusAndDetails) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  form->ListBoxMaterials->setCurrentRow(0);  // "Brick"
  form->MenuItemEditMaterialsClick();
  EXPECT_TRUE(form->PanelElementData->isVisible());
  EXPECT_FALSE(form->LayersCanvas->isVisible());
  EXPECT_EQ(form->EditMatDensity->text(), "1970.000");
  // Nothing has been typed yet, so there is nothing to apply.
  EXPECT_FALSE(form->ButtonMatApply->isEnabled());
  form->EditMatName->setText("Red_Brick");
  // The number fields accept expressions too; this one is stored as 0.77.
  form->EditMatConduct->setText("0.7+0.07");
  form->ButtonMatApplyClick();
  const int brick = materials.FindMaterial("Red_Brick");
  ASSERT_GE(brick, 0);
  LayerMaterialRecord m{};
  materials.GetMaterial(brick, m);
  EXPECT_FLOAT_EQ(m.conductivity, 0.77f);
  // Applying renames the existing material, so the count stays 2. The Add button below is what
  // makes a third.
  EXPECT_EQ(materials.GetMaterialCount(), 2);
  form->EditMatName->setText("Blue_Brick");
  form->ButtonMatAddClick();
  EXPECT_EQ(materials.GetMaterialCount(), 3);
  form->ButtonMatCancelClick();
  EXPECT_TRUE(form->LayersCanvas->isVisible());

  const std::string elf = (Folder() + "/materials.elf").toStdString();
  services.files = {{elf, 1}};
  // The file is written while there are three materials. Deleting one and loading the file must
  // bring the list back to three.
  form->MenuItemMatSaveClick();
  // Finds the row by its text, because the list's order need not match the order in which the
  // materials were added.
  for (int i = 0; i < form->ListBoxMaterials->count(); ++i)
    if (form->ListBoxMaterials->item(i)->text() == "Blue_Brick") form->ListBoxMaterials->setCurrentRow(i);
  form->MenuItemMatDeleteClick();
  EXPECT_EQ(materials.GetMaterialCount(), 2);
  services.files = {{elf, 1}};
  form->MenuItemMatLoadClick();
  EXPECT_EQ(form->ListBoxMaterials->count(), 3);
  form->ComboBoxElements->setCurrentIndex(4);  // insulation only
  // Glass_Fibre is the one material built with group 4. Both bricks have group 5 and are filtered
  // out.
  EXPECT_EQ(form->ListBoxMaterials->count(), 1);
}

TEST_F(Editor, LayersMoveWithCtrlArrows) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  form->ListBoxMaterials->setCurrentRow(0);
  form->DropMaterialOnRow(5, false);  // Brick after the concrete
  form->StringGridLayers->setCurrentCell(2, 1);
  // The layer and the current row move together, so pressing the keys again goes on moving the
  // same layer.
  QTest::keyClick(form->StringGridLayers, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_STREQ(form->EditElement.layers[0].name, "Brick");
  EXPECT_EQ(form->StringGridLayers->currentRow(), 1);
  EXPECT_EQ(form->StringGridLayers->Cell(1, 1), "Brick");
  QTest::keyClick(form->StringGridLayers, Qt::Key_Up, Qt::ControlModifier);  // already first
  EXPECT_STREQ(form->EditElement.layers[0].name, "Brick");
}

TEST_F(Editor, GraphMouseDragsPointsAndRightClickOpensTheMenu) {
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(3));  // hourly profile
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  QApplication::processEvents();
  Point2D at;
  // Asks the series where point 6 is drawn, then converts to pixels both that place and the place
  // with value 0.5 in the same column.
  graph.series.PointPosition(at, 6);
  float p[2], q[2];
  graph.ToScreen(p, at.x, at.y);
  graph.ToScreen(q, at.x, 0.5f);
  form->GraphMouseDown(Qt::LeftButton, {}, int(p[0]), int(p[1]));
  form->GraphMouseMove(int(q[0]), int(q[1]));
  form->GraphMouseUp(Qt::LeftButton, int(q[0]), int(q[1]));
  // The mouse moves in whole pixels, so the value reached is only close to 0.5. The cell is
  // therefore compared with the graph's own value and not with 0.5.
  EXPECT_NEAR(graph.series.GetPointValue(6), 0.5f, 0.03f);
  EXPECT_EQ(form->GridProfile->Cell(1, 7), QString::asprintf("%0.2f", graph.series.GetPointValue(6)));
  EXPECT_TRUE(form->HasPendingEdits());
  // Pressing and releasing the right button at one place opens the menu.
  form->GraphMouseDown(Qt::RightButton, {}, 50, 50);
  form->GraphMouseUp(Qt::RightButton, 50, 50);
  EXPECT_TRUE(form->PopupMenuProfile->isVisible());
  form->PopupMenuProfile->hide();
}

TEST_F(Editor, GlobalTabFallsBackToTheModelWhenNoLibraryCanBeRead) {
  // With no elements in memory and a path to a file that does not exist, the editor has to ask for
  // a library. No file is queued, so that dialog counts as cancelled.
  materials.ClearLibraryElements();
  library.SetLibraryPath((Folder() + "/missing.lib").toStdString());
  form->TabControlLibrary->setCurrentIndex(1);  // the select dialog is cancelled
  EXPECT_EQ(form->TabControlLibrary->currentIndex(), 0);
  EXPECT_EQ(form->LibraryReadOnly, 0);
  EXPECT_EQ(services.titles, std::vector<std::string>{"Select Material Library"});
}

TEST_F(Editor, AlphabeticalListHasOneExpandedRoot) {
  // The command is a switch: the first call gives one sorted list, the second returns to one group
  // per element type.
  form->MenuTreeAlphabeticalClick();
  ASSERT_EQ(form->TreeViewLibrary->topLevelItemCount(), 1);
  QTreeWidgetItem* root = form->TreeViewLibrary->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Model Elements");
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 4);
  EXPECT_EQ(root->child(0)->text(0), "Concrete_Wall");
  // Sorted by name the elements are Concrete_Wall, Heater, Lamp and Single_Glazing, so the last
  // child is the window although it was added second.
  EXPECT_EQ(root->child(3)->text(0), "Single_Glazing");
  form->MenuTreeAlphabeticalClick();
  EXPECT_EQ(form->TreeViewLibrary->topLevelItemCount(), kElementTypeCount);
}

// The tree's pictures: an element keeps its own whatever the menu expands or
// collapses; only a group with elements shows itself open or closed.
TEST_F(Editor, ExpandAllLeavesEveryElementItsOwnPicture) {
  // Icons have no comparison of their own, so both the expected and the shown icon are drawn at 16
  // x 16 and compared as images.
  auto picture = [&](QStyle::StandardPixmap p) { return form->style()->standardIcon(p).pixmap(16, 16).toImage(); };
  auto shown = [](const QTreeWidgetItem* i) { return i->icon(0).pixmap(16, 16).toImage(); };
  auto menuItem = [&](const QString& text) {
    for (QAction* a : form->PopupMenuTree->actions())
      if (a->text() == text) return a;
    return static_cast<QAction*>(nullptr);
  };
  // Groups without children are passed over, since their picture does not follow the open state.
  // The final count of 4 makes sure the loops did meet every element, so a tree left empty cannot
  // pass.
  auto check = [&](bool open) {
    int elements = 0;
    for (int g = 0; g < form->TreeViewLibrary->topLevelItemCount(); ++g) {
      const QTreeWidgetItem* group = form->TreeViewLibrary->topLevelItem(g);
      if (group->childCount() > 0) {
        EXPECT_EQ(shown(group), picture(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon)) << g;
      }
      for (int c = 0; c < group->childCount(); ++c, ++elements)
        EXPECT_EQ(shown(group->child(c)), picture(QStyle::SP_FileIcon)) << group->child(c)->text(0).toStdString();
    }
    EXPECT_EQ(elements, 4);
  };
  ASSERT_NE(menuItem("&Expand All"), nullptr);
  menuItem("&Expand All")->trigger();
  check(true);
  menuItem("&Collapse All")->trigger();
  check(false);
  menuItem("&Expand All")->trigger();
  // In the sorted list the single root plays the part of the group, so the same check applies to
  // it.
  form->MenuTreeAlphabeticalClick();  // one root, expanded as the list is filled
  check(true);
}

// The tree's menu opens under its button, right-aligned with it, over the tree.
TEST_F(Editor, TheTreeMenuDropsRightAlignedUnderItsButton) {
  // Moves the window away from the screen's corner, so the menu has room to the left of its right
  // edge.
  form->move(300, 200);
  QApplication::processEvents();
  QTest::mouseClick(form->ButtonTreeList, Qt::LeftButton);
  // The menu opens on a later pass of the event loop, so the test waits for it instead of checking
  // at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PopupMenuTree->isVisible(); }, 30000));
  const QRect button(form->ButtonTreeList->mapToGlobal(QPoint(0, 0)), form->ButtonTreeList->size());
  const QRect menu = form->PopupMenuTree->geometry();
  EXPECT_EQ(menu.right(), button.right());
  // QRect::bottom() is the last row inside the rectangle, so the first row below the button is
  // bottom() + 1.
  EXPECT_EQ(menu.top(), button.bottom() + 1);
  form->PopupMenuTree->hide();
}

TEST_F(Editor, ColoursAndReflectance) {
  services.colour = 0x202020;
  answers.answers = {EditorServices::kResultYes};  // update the solar absorption
  // Sends the grid's signal directly. Row 1 holds the colours, with the internal one in column 1
  // and the external one in column 2.
  Q_EMIT form->StringGridSurface->cellDoubleClicked(1, 2);
  EXPECT_EQ(form->EditElement.externalColour, 0x202020);
  EXPECT_EQ(form->EditElement.internalColour, 0xFFFFFF);
  EXPECT_EQ(answers.Count("external colour"), 1);
  // Each channel of 0x202020 is 32, so the reflectance is 0.9 x 32 / 255, about 0.113, and the
  // absorption about 0.887.
  EXPECT_NEAR(form->EditElement.properties[ElementProp::kSolarAbsorption], 1.0f - 0.9f * 32 / 255.0f, 1e-3);
  EXPECT_EQ(form->StringGridSurface->Cell(1, 2), "202020");

  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(1));  // a window: both colours, no question
  const size_t asked = answers.asked.size();
  // The internal cell is clicked, yet on a window both colours change and nothing is asked about
  // absorption.
  Q_EMIT form->StringGridSurface->cellDoubleClicked(1, 1);
  EXPECT_EQ(form->EditElement.internalColour, 0x202020);
  EXPECT_EQ(form->EditElement.externalColour, 0x202020);
  EXPECT_EQ(answers.asked.size(), asked);

  services.input = "0.5";
  answers.answers = {EditorServices::kResultNo};
  // Argument 2 sets both sides. Channels hold whole steps of 1/255, so the luminance is only near
  // the 0.5 that was typed.
  form->MenuReflectClick(2);
  EXPECT_NEAR(ColourLuminance(form->EditElement.internalColour), 0.5f, 0.02f);
  EXPECT_NEAR(ColourLuminance(form->EditElement.externalColour), 0.5f, 0.02f);
}

// The global library shown read-only: "Set &Reflectance" is as disabled as
// the grids beside it, and its menu changes no colour; "&Edit Library"
// offers it again.
TEST_F(Editor, TheReadOnlyGlobalLibraryTakesNoReflectance) {
  form->TabControlLibrary->setCurrentIndex(1);
  ASSERT_EQ(form->LibraryReadOnly, 1);
  ASSERT_TRUE(form->SelectTreeElement(0));
  const std::int32_t inside = form->EditElement.internalColour, outside = form->EditElement.externalColour;
  EXPECT_FALSE(form->ButtonReflectance->isEnabled());
  services.input = "0.1";
  // A text and a Yes are at hand, so if the command went ahead the colours would change and the
  // checks below would fail.
  answers.answers = {EditorServices::kResultYes};
  form->MenuReflectClick(2);
  EXPECT_EQ(form->EditElement.internalColour, inside);
  EXPECT_EQ(form->EditElement.externalColour, outside);
  EXPECT_FALSE(form->HasPendingEdits());
  EXPECT_EQ(answers.Count("external colour"), 0);
  form->MenuLibraryEditClick();
  EXPECT_TRUE(form->ButtonReflectance->isEnabled());
}

TEST_F(Editor, LabelsFollowTheElementType) {
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(3));  // appliance
  EXPECT_EQ(form->StringGridSurface->Cell(0, 1), "Usage");
  EXPECT_EQ(form->StringGridSurface->Cell(0, 2), "Produce");
  EXPECT_EQ(form->StringGridSurface->Cell(2, 0), "Electricity (W):");
  EXPECT_EQ(form->StringGridProperties->Cell(0, 0), "Heat Output (W):");
  // An appliance shows neither the profile tab nor the layers tab.
  EXPECT_FALSE(form->PageControlProperties->isTabVisible(form->PageControlProperties->indexOf(form->PageProfile)));
  EXPECT_FALSE(form->PageControlProperties->isTabVisible(form->PageControlProperties->indexOf(form->PageLayers)));

  // Changes the type of the working copy alone, then gives it a value that has no entry in the
  // camera list.
  form->ComboBoxElement->setCurrentIndex(kElementCamera);
  form->EditElement.properties[0] = 7;
  form->SetPropertyLabels();
  EXPECT_EQ(form->ComboBoxCamera->currentIndex(), -1);  // no lens for 7
  form->ComboBoxCamera->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which stands for a choice made by the user, so the
  // signal is sent by hand.
  Q_EMIT form->ComboBoxCamera->activated(1);
  EXPECT_FLOAT_EQ(form->EditElement.properties[0], 1.0f);
  EXPECT_EQ(form->StringGridProperties->Cell(3, 0), "Horizontal View Size (m):");
}

TEST_F(Editor, SavingTheShippedLibraryAsksForAUserFile) {
  // Points the library at the name of the shipped file. Saving must then ask for another file
  // instead of writing this one.
  library.SetLibraryPath((Folder() + "/" + kDefaultLibraryName + ".lib").toStdString());
  materials.SetChanged(1);
  const std::string user = (Folder() + "/User.lib").toStdString();
  services.files = {{user, 1}};
  // Yes answers the question whether to save, and OK the one that follows it.
  answers.answers = {EditorServices::kResultYes, EditorServices::kResultOk};
  form->ButtonCloseClick();
  EXPECT_EQ(services.titles, std::vector<std::string>{"Save Material Library"});
  EXPECT_EQ(library.LibraryPath(), user);
  // The new file is also stored as the library setting, while no file appears under the shipped
  // name.
  EXPECT_EQ(ReadSetting(orielux_settings::kMaterialLibrary, ""), user);
  EXPECT_FALSE(QFile::exists(Folder() + "/" + kDefaultLibraryName + ".lib"));
}

TEST_F(Editor, LayersPageComesBackAfterAnElementWithoutLayers) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  // The layers page cannot stay open for a lamp, so the profile page takes its place. The editor
  // remembers the page and returns to it once an element with layers is shown.
  ASSERT_TRUE(form->SelectTreeElement(2));  // the lamp: no layers page
  EXPECT_EQ(form->PageControlProperties->currentWidget(), form->PageProfile);
  EXPECT_EQ(form->PageControlProperties->tabText(form->PageControlProperties->indexOf(form->PageProfile)),
            "Output Profile");
  ASSERT_TRUE(form->SelectTreeElement(0));
  EXPECT_EQ(form->PageControlProperties->currentWidget(), form->PageLayers);
  // The shared graph must be switched back to drawing the section, with its width of 5000 units,
  // and not keep the lamp's curve.
  EXPECT_EQ(graph.sectionFlag, 1);
  EXPECT_EQ(graph.dataMax.x, 5000.0f);
}

TEST_F(Editor, CtrlZDropsEditsAndZoomKeysRedraw) {
  form->EditName->setText("Typo");
  form->TreeViewLibrary->setFocus();
  // The key goes to the tree, not to the name field, where Ctrl+Z would undo only the typing in
  // that field.
  QTest::keyClick(form->TreeViewLibrary, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->EditName->text(), "Concrete_Wall");
  EXPECT_FALSE(form->HasPendingEdits());

  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  const float scale = graph.scale.x;
  form->ZoomGraph(10);
  EXPECT_GT(graph.scale.x, scale);
  // This argument does not zoom out by a step but restores the scale the graph had before zooming.
  form->ZoomGraph(-99);
  EXPECT_FLOAT_EQ(graph.scale.x, scale);
}

TEST_F(Editor, AnEmptyModelLibraryStillTakesANewElement) {
  library.NewLibrary();
  // An index of -1 means that no element is current, which the editor has to accept when it is
  // shown.
  library.SetCurrentIndex(-1);
  form->FormShow();
  EXPECT_FALSE(form->HasPendingEdits());
  const size_t asked = answers.asked.size();
  form->ButtonDeleteClick();  // nothing to delete: no question
  EXPECT_EQ(answers.asked.size(), asked);
  form->EditName->setText("First_Wall");
  form->ButtonApplyClick();  // no current element: nothing written
  EXPECT_EQ(library.GetCount(), 0);
  // Unlike Apply, Add needs no current element. It makes one from the typed fields, so this is the
  // way out of an empty library.
  form->ButtonNewClick();
  ASSERT_EQ(library.GetCount(), 1);
  EXPECT_STREQ(library.GetName(0), "First_Wall");
  EXPECT_NE(Node("First_Wall"), nullptr);
}

// Records the update codes the model passes on, so a test can check that the program was told of a
// change. The other calls report success and do nothing.
struct RecordingInterface : ModelInterface {
  std::vector<int> codes;
  int QuerySave() override { return 1; }
  int UpdateInterface(int code) override {
    codes.push_back(code);
    return 1;
  }
  int ShowStatus(const char*, const char*) override { return 1; }
  void StepProgress(int) override {}
  int SetProgress(float) override { return 1; }
};

TEST_F(Editor, CommandEntryShowsTheEditorModallyAndNotifiesTheModel) {
  RecordingInterface ui;
  model.SetInterface(&ui);
  QWidget mainWindow;
  MaterialEditorContext ctx;
  ctx.model = &model, ctx.library = &library, ctx.materials = &materials, ctx.schedules = &schedules;
  ctx.units = &units, ctx.graph = &graph, ctx.services = &services;
  TFormMaterials* shown = nullptr;
  // ShowMaterialEditor does not return until the dialog closes, so the steps are queued beforehand
  // and run inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    shown = dynamic_cast<TFormMaterials*>(QApplication::activeModalWidget());
    if (!shown) return;
    shown->EditName->setText("Renamed_In_Dialog");
    answers.answers = {EditorServices::kResultYes};  // apply before closing
    shown->ButtonClose->click();
  });
  EXPECT_EQ(ShowMaterialEditor(&mainWindow, ctx), int(QDialog::Accepted));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parentWidget(), &mainWindow);
  EXPECT_STREQ(library.GetName(0), "Renamed_In_Dialog");
  // One notification is expected for the whole session, sent with the code 286.
  EXPECT_EQ(ui.codes, std::vector<int>{286});
  // `ui` is a local variable and the model belongs to the fixture, so the pointer has to be taken
  // back before `ui` goes.
  model.SetInterface(nullptr);
}

TEST_F(Editor, TextInAnOpenCellIsAskedAboutOnClose) {
  QTableWidgetItem* cell = form->StringGridCosts->item(0, 1);
  form->StringGridCosts->setCurrentItem(cell);
  form->StringGridCosts->editItem(cell);
  auto* editor = form->StringGridCosts->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("99");
  // The typed text is not an edit yet. Closing must first take it from the cell, and only then
  // does the question about pending edits arise.
  EXPECT_FALSE(form->HasPendingEdits());  // still in the cell editor
  answers.answers = {EditorServices::kResultYes};
  form->ButtonCloseClick();
  EXPECT_EQ(answers.Count("Apply them before closing?"), 1);
  EXPECT_FLOAT_EQ(library.GetElementProperty(0, ElementProp::kCost), 99.0f);
}

TEST_F(Editor, AutoApplySettingIsReadAndWritten) {
  EXPECT_FALSE(form->AutoApplyChangesItem->isChecked());
  // Changes the stored setting behind the open editor, then opens a new one, because the value is
  // read on opening.
  WriteSettingFloat(orielux_settings::kAutoApplyMaterialDialog, 1.0f);
  Open();
  EXPECT_TRUE(form->AutoApplyChangesItem->isChecked());
  form->AutoApplyChangesItem->setChecked(false);
  // Closing writes the setting, so switching the item off must be found in the store afterwards.
  form->ButtonCloseClick();
  EXPECT_FLOAT_EQ(std::stof(ReadSetting(orielux_settings::kAutoApplyMaterialDialog, "5")), 0.0f);
}

TEST_F(Editor, ProfileAndCostCaptionsShowWhole) {
  // Each caption fits its column at the grid's font, with the cell's margin.
  auto fits = [](EditGrid* grid, int row, int column) {
    const QString text = grid->Cell(row, column);
    // The style's margin applies on both sides of the text, hence the factor 2.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return grid->columnWidth(column) >= QFontMetrics(grid->font()).horizontalAdvance(text) + margin;
  };
  answers.answers = {EditorServices::kResultNo, EditorServices::kResultNo, EditorServices::kResultNo};
  // These three elements give the profile grid its three kinds of captions. The last one leaves
  // "Hour" on show, which the check after the loop uses.
  for (int element : {0, 2, 3}) {  // absorption by frequency, light by angle, hourly use
    ASSERT_TRUE(form->SelectTreeElement(element));
    form->PageControlProperties->setCurrentWidget(form->PageProfile);
    QApplication::processEvents();
    for (int c = 0; c < form->GridProfile->columnCount(); ++c)
      EXPECT_TRUE(fits(form->GridProfile, 0, c)) << element << ": '" << form->GridProfile->Cell(0, c).toStdString() << "'";
  }
  EXPECT_EQ(form->GridProfile->Cell(0, 0), "Hour");
  ASSERT_TRUE(form->SelectTreeElement(0));
  EXPECT_EQ(form->GridProfile->Cell(0, 0), " Freq(Hz)");
  form->PageControlProperties->setCurrentWidget(form->PageProperties);
  QApplication::processEvents();
  for (int r = 0; r < 9; ++r)
    EXPECT_TRUE(fits(form->StringGridCosts, r, 0)) << form->StringGridCosts->Cell(r, 0).toStdString();
}

}  // namespace

namespace {

// A right click at a cell of a grid, as the mouse gives it.
void RightClickCell(EditGrid* grid, int row, int column) {
  // visualItemRect is in viewport coordinates, as is the event's position. The menu needs the
  // screen position as well, so both are passed.
  const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &e);
  QApplication::processEvents();
}

// The popup menu on screen, closed after its item texts are read.
QStringList TakePopupItems() {
  QStringList items;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text();
  menu->close();
  QApplication::processEvents();
  return items;
}

TEST_F(Editor, RightClickOnAColourCellSetsThatColourOnlyAndAsksNothing) {
  // A wall: the external colour alone, and no question about absorption.
  const float absorption = form->EditElement.properties[ElementProp::kSolarAbsorption];
  services.colour = 0x3050A0;
  RightClickCell(form->StringGridSurface, 1, 2);
  EXPECT_EQ(form->EditElement.externalColour, 0x3050A0);
  EXPECT_EQ(form->EditElement.internalColour, 0xFFFFFF);
  EXPECT_EQ(form->StringGridSurface->Cell(1, 2), "3050A0");
  // The cell is filled with the colour instead of showing its digits.
  const QTableWidgetItem* cell = form->StringGridSurface->item(1, 2);
  // The low byte of the stored number is red: 0x3050A0 gives red A0, green 50 and blue 30. The
  // text takes the same colour as the background, which hides the digits.
  EXPECT_EQ(cell->background().color(), QColor(0xA0, 0x50, 0x30));
  EXPECT_EQ(cell->foreground().color(), cell->background().color());
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_FLOAT_EQ(form->EditElement.properties[ElementProp::kSolarAbsorption], absorption);
  EXPECT_TRUE(form->HasPendingEdits());

  // Even on a window only the clicked colour changes (a double click sets both).
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(1));
  const std::int32_t external = form->EditElement.externalColour;
  services.colour = 0x102030;
  RightClickCell(form->StringGridSurface, 1, 1);
  EXPECT_EQ(form->EditElement.internalColour, 0x102030);
  EXPECT_EQ(form->EditElement.externalColour, external);
  EXPECT_EQ(form->StringGridSurface->Cell(1, 1), "102030");
}

TEST_F(Editor, ContextMenusOfTheSurfaceAndAncillaryGrids) {
  // Row 2 holds no colour, so the right click opens a menu here instead of the colour dialog.
  RightClickCell(form->StringGridSurface, 2, 1);  // not a colour: the reflectance menu
  EXPECT_EQ(TakePopupItems(), QStringList({"Set &Internal Reflectance...", "Set &External Reflectance...", "Set &Both..."}));
  RightClickCell(form->StringGridCosts, 3, 1);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[0]->isChecked());  // cost mode
  EXPECT_FALSE(menu->actions()[1]->isChecked());
  // Triggering the action from code does not close the popup, so it is closed explicitly before
  // the captions are read.
  menu->actions()[1]->trigger();
  menu->close();
  QApplication::processEvents();
  EXPECT_EQ(form->StringGridCosts->Cell(0, 0), "Internal Heat Gains (W/m2):");
  EXPECT_EQ(form->StringGridCosts->Cell(8, 0), "Boundary Pressure CV:");

  // The button opens the same reflectance menu and hands the grid the focus.
  form->activateWindow();
  QTest::mouseClick(form->ButtonReflectance, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(TakePopupItems().size(), 3);
}

TEST_F(Editor, TypedColourCellsReadTheirLeadingHexDigitsAndKeepTheColourOtherwise) {
  struct Case {
    const char* typed;
    std::int32_t colour;  // expected afterwards
    const char* shown;
  } cases[] = {
      {"3050a0", 0x3050A0, "3050A0"},
      {"0x102030", 0x102030, "102030"},
      {" ff zz", 0xFF, "0000FF"},
      {"zz", 0xFF, "0000FF"},  // no digits: the colour stays
      {"", 0xFF, "0000FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(form->StringGridSurface, 1, 2, c.typed);
    EXPECT_EQ(form->EditElement.externalColour, c.colour);
    EXPECT_EQ(form->StringGridSurface->Cell(1, 2), c.shown);
  }
  // The typing went to the external colour's cell, so the internal colour must still be the
  // default white.
  EXPECT_EQ(form->EditElement.internalColour, 0xFFFFFF);
}

}  // namespace

namespace {

QPoint LayerCellCentre(EditGrid* g, int row, int column) { return g->visualItemRect(g->item(row, column)).center(); }

// Whether a cell editor shows in the grid.
bool CellEditorOpen(EditGrid* g) {
  for (QWidget* w : g->viewport()->findChildren<QWidget*>())
    if (w->parentWidget() == g->viewport() && w->isVisible()) return true;
  return false;
}

// The context menu a right click brings, sent to whatever is under the
// mouse after the press (an open cell editor would take it).
void PressAndRightClickCell(EditGrid* g, int row, int column) {
  const QPoint at = LayerCellCentre(g, row, column);
  // The press comes before the menu event, as with a real mouse, because the press might open a
  // cell editor that would then receive the event. For the same reason the target is looked up
  // only after the press.
  QTest::mousePress(g->viewport(), Qt::RightButton, {}, at);
  QWidget* under = g->viewport()->childAt(at);
  QWidget* target = under ? under : g->viewport();
  // The event's position must be relative to the widget that receives it, so the point is
  // converted when that is a child of the viewport.
  const QPoint local = target->mapFrom(g->viewport(), at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
  QApplication::sendEvent(target, &menu);
  QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, at);
  QApplication::processEvents();
}

}  // namespace

// A left click on a Hatch cell opens the hatch menu (no cell editor); a
// right click on a layer cell opens the layer menu; a layer is dragged by
// its number to a new place, and the number cell names the keys too.
TEST_F(Editor, LayerGridClicksOpenTheirMenusAndRowsAreDragged) {
  form->PageControlProperties->setCurrentWidget(form->PageLayers);
  form->ListBoxMaterials->setCurrentRow(0);
  form->DropMaterialOnRow(5, false);  // rows: 1 Concrete, 2 Brick
  form->ListBoxMaterials->setCurrentRow(1);
  form->DropMaterialOnRow(5, false);  // 3 Glass_Fibre
  ASSERT_EQ(form->EditElement.layerCount, 3);
  EditGrid* g = form->StringGridLayers;
  QApplication::processEvents();

  // Runs twice because an edit grid may treat a click on the cell that is already current as a
  // wish to edit it. Both clicks must open the menu and no cell editor.
  for (int click = 0; click < 2; ++click) {  // the second on the current cell
    SCOPED_TRACE(click);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, LayerCellCentre(g, 2, 6));
    QApplication::processEvents();
    EXPECT_TRUE(form->PopupMenuHatch->isVisible());
    EXPECT_NE(CellEditorOpen(g), true);
    form->PopupMenuHatch->hide();
  }
  EXPECT_EQ(g->currentRow(), 2);
  EXPECT_EQ(g->currentColumn(), 6);

  PressAndRightClickCell(g, 1, 1);
  EXPECT_EQ(QApplication::activePopupWidget(), form->PopupMenuLayers);
  EXPECT_TRUE(form->PopupMenuLayers->isVisible());
  EXPECT_NE(CellEditorOpen(g), true);
  EXPECT_EQ(g->currentRow(), 1);
  EXPECT_EQ(g->currentColumn(), 1);
  // An open popup would take the mouse events of the drag that follows, so it is hidden first.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
  QApplication::processEvents();

  // Brick (row 2) dragged by its number below Glass_Fibre (row 3).
  EXPECT_TRUE(g->item(2, 0)->toolTip().contains("Ctrl+Up/Down"));
  EXPECT_TRUE(g->item(2, 0)->toolTip().contains("Drag"));
  const QPoint from = LayerCellCentre(g, 2, 0), to = LayerCellCentre(g, 3, 0);
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, from);
  // A small first move takes the mouse past the distance at which a press becomes a drag; the next
  // one goes to the target row.
  QTest::mouseMove(g->viewport(), from + QPoint(0, 6));
  QTest::mouseMove(g->viewport(), to);
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, to);
  QApplication::processEvents();
  // Layers 1 and 2 have changed places, and the current row has followed the brick to row 3.
  EXPECT_STREQ(form->EditElement.layers[0].name, "Concrete");
  EXPECT_STREQ(form->EditElement.layers[1].name, "Glass_Fibre");
  EXPECT_STREQ(form->EditElement.layers[2].name, "Brick");
  EXPECT_EQ(g->Cell(3, 1), "Brick");
  EXPECT_EQ(g->currentRow(), 3);
  EXPECT_TRUE(form->HasPendingEdits());
}

// The graph is shared by every editor of the program and outlives each: an
// editor that goes leaves it drawing on nothing of its own, and the next
// editor draws its profile on its own canvas.
TEST_F(Editor, AnEditorThatGoesLeavesTheSharedGraphDetached) {
  for (int round = 0; round < 2; ++round) {
    // The second round opens a new editor on the same graph, which shows that the graph can be
    // used again after the first editor has gone.
    if (round) Open();
    form->PageControlProperties->setCurrentWidget(form->PageProfile);
    QApplication::processEvents();
    form->RedrawGraph();
    ASSERT_EQ(graph.image, form->GraphCanvas) << "the profile page draws the graph";
    // Destroys the editor while the graph lives on. Its image, canvas and redraw handler must then
    // be empty, or the next drawing would reach into a deleted widget.
    form.reset();
    EXPECT_EQ(graph.image, nullptr);
    EXPECT_EQ(graph.canvas, nullptr);
    EXPECT_FALSE(graph.redrawHandler);
  }
}

// A wall's acoustic data goes to and from a 24-hour profile file through the
// schedules' own dialogs ("Save 24Hr Profile Data", "Load 24Hr Profile
// Data"); a name typed without an extension is given ".pfl". A lamp's
// distribution keeps the output-profile dialogs.
TEST_F(Editor, AWallsProfileFileTakesTheDayProfileDialogsAndExtension) {
  answers.answers = {EditorServices::kResultNo};
  ASSERT_TRUE(form->SelectTreeElement(0));  // the wall
  form->PageControlProperties->setCurrentWidget(form->PageProfile);
  // Has no extension on purpose: the export must write wall_absorption.pfl, and the load below
  // looks for that name.
  const std::string bare = (Folder() + "/wall_absorption").toStdString();
  services.files = {{bare, 1}};
  services.titles.clear();
  form->MenuProfileExportClick();
  ASSERT_EQ(services.titles.size(), 1u);
  EXPECT_EQ(services.titles[0], "Save 24Hr Profile Data");
  DayProfile read{};
  ASSERT_EQ(schedules.LoadProfileFile(read, bare + ".pfl"), 1);
  EXPECT_EQ(read.values[0], 3550);  // 0.355 in 1/10000, as the schedule editor reads it
  services.files = {{bare + ".pfl", 1}};
  form->MenuProfileImportClick();
  ASSERT_EQ(services.titles.size(), 2u);
  EXPECT_EQ(services.titles[1], "Load 24Hr Profile Data");

  ASSERT_TRUE(form->SelectTreeElement(2));  // the lamp
  // With no file queued the export counts as cancelled, which is enough here because only the
  // dialog's title is checked.
  services.files.clear();
  form->MenuProfileExportClick();
  ASSERT_EQ(services.titles.size(), 3u);
  EXPECT_EQ(services.titles[2], "Save Output Profile Data");
  // A light's file named without an extension takes the one of the kind
  // chosen: ".ies" for photometry (filter 1), ".pfl" for a day profile.
  const std::string lamp = (Folder() + "/lamp").toStdString();
  services.files = {{lamp, 1}, {lamp, 2}};
  form->MenuProfileExportClick();
  form->MenuProfileExportClick();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(lamp + ".ies")));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(lamp + ".pfl")));
  // Nothing may be written under the bare name: both exports added their extension before the file
  // was opened.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lamp)));
}
