// Elements that come in as text in the running program: an ELEMENT block of
// a text model file read by File > Import goes into the model's elements and
// the object that names it takes it; an IES file with several horizontal
// angles asks before only its first set is read into a light.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "libraries/library_host.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ElementBlocksWindow : MainWindowTest {
  std::vector<FileDialogRequest> requests;
  std::string answer;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      // The filter that offers text model files when there is one.
      for (size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second.find("*.mod") != std::string::npos) return FileDialogAnswer{int(i) + 1, answer};
      return FileDialogAnswer{1, answer};
    });
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  void OnElement(const char* name, const std::function<void(TFormMaterials*)>& act) {
    const int element = program.Library().FindElement(name);
    ASSERT_GE(element, 0) << name;
    bool seen = false;
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      ASSERT_TRUE(form->SelectTreeElement(element));
      act(form);
      boxes.answer = LibraryHost::kResultNo;  // nothing applied on the way out
      static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    Do(cmd::kMaterialLibrary);
    ASSERT_TRUE(seen);
  }
};

// A block with every keyword: the element as written, a description whose
// bars are line breaks, the 1st and 6th heat-flow numbers dropped.
TEST_F(ElementBlocksWindow, AnElementBlockOfAnImportedTextModelIsTheModelsElement) {
  answer = olx::testing::TestFolder() + "/stone.mod";
  {
    std::ofstream out(answer);
    out << "// a wall written by hand\n"
           "ELEMENT {\n"
           "\ttype:       4\n"
           "\tname:       Stone_Wall_500\n"
           "\tdesc:       Rubble stone|500 mm, lime plaster\n"
           "\tcosts:      120.0000 2.5000 60.0000 35.0000 0.0000 40.0000 1\n"
           "\theatflow:   9.0000 1.9000 4.2000 0.5000 7.5000 8.0000 500.0000\n"
           "\tlighting:   0.3500  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  8421504  12632256\n"
           "\tacoustic:   0.02 0.02 0.03 0.03 0.04 0.05 0.05 0.05 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
           "\tdims:       0.0000 0.0000 0\n"
           "\t}\n"
           "ENTITY {\n element: 4\n material: Stone_Wall_500 1 0 0\n"
           " vertex: 0 0 0\n vertex: 4000 0 0\n vertex: 4000 0 3000\n vertex: 0 0 3000\n}\n";
  }
  const int before = M().GetObjectCount();
  QAction* import = window->ActionFor(cmd::kImport, 0);
  ASSERT_NE(import, nullptr);
  // "ORIELUX: Load Geometry": "&Import" into the open model.
  bool asked = false;
  QTimer::singleShot(20, [&asked] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->objectName() != "DlgImportScale") return;
    if (auto* b = d->findChild<QPushButton*>("ButtonImport")) {
      asked = true;
      b->click();
    }
  });
  import->trigger();
  EXPECT_TRUE(asked);
  QApplication::processEvents();
  const int stone = program.Library().FindElement("Stone_Wall_500");
  ASSERT_GE(stone, 0) << (boxes.shown.empty() ? std::string() : boxes.shown.back());
  const ElementRecord* e = program.Library().GetElement(stone);
  EXPECT_EQ(e->type, 4);
  EXPECT_FLOAT_EQ(e->properties[0], 1.9f);    // U-value
  EXPECT_FLOAT_EQ(e->properties[1], 4.2f);
  EXPECT_FLOAT_EQ(e->properties[4], 0.5f);
  EXPECT_FLOAT_EQ(e->properties[5], 7.5f);
  EXPECT_FLOAT_EQ(e->properties[2], 500.0f);  // the 7th number
  EXPECT_FLOAT_EQ(e->properties[3], 0.35f);
  EXPECT_FLOAT_EQ(e->properties[18], 120.0f);
  EXPECT_FLOAT_EQ(e->properties[20], 60.0f);  // costs: 18, 19, 20, 22, 21, 23
  EXPECT_FLOAT_EQ(e->properties[22], 35.0f);
  EXPECT_FLOAT_EQ(e->properties[21], 0.0f);
  EXPECT_FLOAT_EQ(e->properties[23], 40.0f);
  EXPECT_EQ(e->costMeasure, 1);
  EXPECT_EQ(e->externalColour, 8421504);
  EXPECT_EQ(e->internalColour, 12632256);
  EXPECT_FLOAT_EQ(e->profile[5], 0.05f);
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  EXPECT_EQ(M().objects[before].material, stone);
  // The element editor shows it as the model's.
  OnElement("Stone_Wall_500", [](TFormMaterials* form) {
    EXPECT_EQ(form->EditName->text(), "Stone_Wall_500");
    EXPECT_EQ(form->MemoDescription->toPlainText(), "Rubble stone\n500 mm, lime plaster");
  });
}

// Three horizontal angles: the question; OK reads the first set, Cancel
// keeps only the file's name.
TEST_F(ElementBlocksWindow, AnIesFileWithSeveralHorizontalAnglesAsksFirst) {
  answer = olx::testing::TestFolder() + "/three planes.ies";
  {
    std::ofstream out(answer);
    out << "IESNA:LM-63-2002\n[LUMINAIRE] wide wash\nTILT=NONE\n1 1000 1 3 3 1 1 0.1 0.1 0.025\n1.0 1.0 40\n"
           "0 45 90\n0 90 180\n"
           "100 50 0\n"   // the first plane
           "80 80 80\n"   // further planes, not read
           "60 60 60\n";
  }
  const char* question = "Multiple horizontal angles are defined in this IES data file.  Only the first set will be read.";
  struct Case {
    int answer;
    bool read;
  };
  for (const Case c : {Case{LibraryHost::kResultCancel, false}, Case{LibraryHost::kResultOk, true}}) {
    SCOPED_TRACE(c.read ? "OK" : "Cancel");
    boxes.shown.clear();
    boxes.asked.clear();
    OnElement("Downlight_100W", [&](TFormMaterials* form) {
      form->PageControlProperties->setCurrentWidget(form->PageProfile);
      QApplication::processEvents();
      const QString peakBefore = form->StringGridProperties->Cell(0, 1);
      boxes.answers = {c.answer};
      QAction* item = nullptr;
      for (QAction* a : form->PopupMenuProfile->actions())
        if (a->text() == "&Import Profile...") item = a;
      ASSERT_NE(item, nullptr);
      item->trigger();
      QApplication::processEvents();
      EXPECT_TRUE(boxes.Saw(question));
      if (c.read) {
        EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "100");  // the peak
        EXPECT_EQ(form->StringGridProperties->Cell(1, 1).toStdString(), "40");   // watts
        EXPECT_NEAR(form->GridProfile->Cell(1, 1).toDouble(), 1.0, 0.005);      // 0 degrees
        EXPECT_NEAR(form->GridProfile->Cell(1, 10).toDouble(), 0.0, 0.005);     // 90 degrees
      } else {
        EXPECT_EQ(form->StringGridProperties->Cell(0, 1), peakBefore);
      }
    });
  }
}

// A block written on another system (CRLF line ends) whose name is that of a
// model element in other letters replaces that element without a question:
// the count stays, the name is the block's as read (no line-end character
// kept), the U-value and layers are the block's.
TEST_F(ElementBlocksWindow, ABlockNamedLikeAModelElementInOtherLettersReplacesIt) {
  const int count = program.Library().GetCount();
  const int wall = program.Library().FindElement("BrickCavity_Plastered");
  ASSERT_GE(wall, 0);
  answer = olx::testing::TestFolder() + "/crlf.mod";
  {
    std::ofstream out(answer, std::ios::binary);
    out << "ELEMENT {\r\n\ttype:       4\r\n\tname:       brickcavity_plastered\r\n"
           "\tdesc:       Re-rendered|outside\r\n\theatflow:   0 1.1000 3.9000 0.3500 9.0000 0 0.5500\r\n"
           "\tdims:       290.0000 450.0000 0\r\n\t}\r\n";
  }
  QAction* import = window->ActionFor(cmd::kImport, 0);
  ASSERT_NE(import, nullptr);
  QTimer::singleShot(20, [] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->objectName() != "DlgImportScale") return;
    if (auto* b = d->findChild<QPushButton*>("ButtonImport")) b->click();
  });
  import->trigger();
  QApplication::processEvents();
  EXPECT_EQ(program.Library().GetCount(), count);
  const ElementRecord* e = program.Library().GetElement(wall);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "brickcavity_plastered");
  EXPECT_STREQ(e->description, "Re-rendered\noutside");
  EXPECT_FLOAT_EQ(e->properties[0], 1.1f);
  EXPECT_FLOAT_EQ(e->properties[1], 3.9f);
  EXPECT_FLOAT_EQ(e->properties[2], 0.55f);
  EXPECT_FLOAT_EQ(e->properties[8], 290.0f);
  EXPECT_FALSE(boxes.Saw("already exists"));
}

}  // namespace
