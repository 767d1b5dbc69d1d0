// The element editor's pages as the program opens them (Model > Material
// Library...): the layer grid's headings show whole, the section is clicked
// to choose a layer, and the profile graph's points are dragged with the
// mouse, a right click without a move opening the profile menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QtGlobal>
#include <functional>
#include <string>

#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/graph2d.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MaterialEditorPagesWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  void OnElement(const char* name, QWidget* TFormMaterials::*page, const std::function<void(TFormMaterials*)>& act) {
    const int element = program.Library().FindElement(name);
    ASSERT_GE(element, 0) << name;
    bool seen = false;
    WhenShown<TFormMaterials>([&](TFormMaterials* form) {
      seen = true;
      ASSERT_TRUE(form->SelectTreeElement(element));
      form->PageControlProperties->setCurrentWidget(form->*page);
      QApplication::processEvents();
      act(form);
      boxes.answer = LibraryHost::kResultNo;  // nothing applied on the way out
      static_cast<QDialog*>(form)->done(QDialog::Rejected);
    });
    Do(cmd::kMaterialLibrary);
    ASSERT_TRUE(seen);
  }
  static void Move(QWidget* w, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

// "Layer Name", "Width(mm)", "Density", "Sp.Heat", "Conduct.", "Hatch"
// each fit their column ("Conduct." was cut to "Condu...").
TEST_F(MaterialEditorPagesWindow, TheLayerGridsHeadingsShowWhole) {
  OnElement("BrickCavity_Plastered", &TFormMaterials::PageLayers, [](TFormMaterials* form) {
    EditGrid* g = form->StringGridLayers;
    const QFontMetrics metrics(g->font());
    const char* heads[] = {"Layer Name", "Width(mm)", "Density", "Sp.Heat", "Conduct.", "Hatch"};
    for (int c = 1; c <= 6; ++c) {
      EXPECT_EQ(g->Cell(0, c), heads[c - 1]);
      EXPECT_LE(metrics.horizontalAdvance(g->Cell(0, c)) + 8, g->columnWidth(c)) << heads[c - 1];
    }
  });
}

// A click on the section picks the layer under it: the brick cavity's
// layers of 110, 50, 110 and 13 mm lie side by side over 0..5000.
TEST_F(MaterialEditorPagesWindow, AClickOnTheSectionChoosesTheLayerUnderIt) {
  OnElement("BrickCavity_Plastered", &TFormMaterials::PageLayers, [](TFormMaterials* form) {
    Graph2DClass& g = SharedGraph2D();
    const float total = 110 + 50 + 110 + 13;
    struct Case {
      float x;  // data units across the section
      int row;  // the layer grid's row (layer + 1)
    };
    for (const Case c : {Case{110 * 2500 / total, 1}, Case{(110 + 25) * 5000 / total, 2},
                         Case{(160 + 55) * 5000 / total, 3}, Case{(270 + 6.5f) * 5000 / total, 4}}) {
      float p[2];
      g.ToScreen(p, c.x, 2500.0f);
      QTest::mouseClick(form->LayersCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(int(p[0]), int(p[1])));
      QApplication::processEvents();
      EXPECT_EQ(form->StringGridLayers->currentRow(), c.row) << c.x;
    }
  });
}

// Acoustic Data of the wall: the point of 500 Hz dragged to 0.5 changes its
// cell and marks the element changed; a right click without a move opens
// the profile menu.
TEST_F(MaterialEditorPagesWindow, AProfilePointIsDraggedAndARightClickOpensTheMenu) {
  OnElement("BrickCavity_Plastered", &TFormMaterials::PageProfile, [this](TFormMaterials* form) {
    Graph2DClass& g = SharedGraph2D();
    QWidget* canvas = form->GraphCanvas;
    const int point = 3;
    Point2D at;
    g.series.PointPosition(at, point);
    float p[2], q[2];
    g.ToScreen(p, at.x, at.y);
    g.ToScreen(q, at.x, 0.5f);
    const QPoint from{int(p[0]), int(p[1])}, to{int(p[0]), int(q[1])};
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    Move(canvas, (from + to) / 2, Qt::LeftButton);
    Move(canvas, to, Qt::LeftButton);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_NEAR(g.series.GetPointValue(point), 0.5f, 0.03f);
    EXPECT_EQ(form->GridProfile->Cell(1, point + 1), QString::asprintf("%0.2f", g.series.GetPointValue(point)));
    EXPECT_TRUE(form->HasPendingEdits());

    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QApplication::processEvents();
    EXPECT_TRUE(form->PopupMenuProfile->isVisible());
    form->PopupMenuProfile->hide();
    (void)this;
  });
}

// A camera's lens list covers the value cell of its first row, as the
// editor opens and after it was made wider (it stayed half over the value
// beside it).
TEST_F(MaterialEditorPagesWindow, TheCamerasLensListCoversItsValueCell) {
  OnElement("Perspective_Camera", &TFormMaterials::PageProperties, [](TFormMaterials* form) {
    EditGrid* g = form->StringGridProperties;
    QComboBox* lens = form->ComboBoxCamera;
    ASSERT_TRUE(lens->isVisible());
    EXPECT_EQ(lens->currentText(), "Perspective");
    for (const int wider : {0, 240}) {
      form->resize(form->width() + wider, form->height());
      QApplication::processEvents();
      const QRect cell = g->visualItemRect(g->item(0, 1));
      const QPoint at = lens->mapToGlobal(QPoint(0, 0)) - g->viewport()->mapToGlobal(QPoint(0, 0));
      const QRect shown(at, lens->size());
      EXPECT_EQ(shown, cell) << "wider by " << wider << ": the list at " << shown.x() << "," << shown.y() << " "
                             << shown.width() << "x" << shown.height() << ", the cell at " << cell.x() << ","
                             << cell.y() << " " << cell.width() << "x" << cell.height();
    }
  });
}

// A camera's view angle typed over (to 30) marks the element changed
// from the first key, as every edit of the page does: "Apply Changes"
// lights while the cell is still being typed in, and Apply then stores 30.
TEST_F(MaterialEditorPagesWindow, TypingACamerasViewAngleLightsApplyChanges) {
  const int element = program.Library().FindElement("Perspective_Camera");
  OnElement("Perspective_Camera", &TFormMaterials::PageProperties, [this, element](TFormMaterials* form) {
    EditGrid* g = form->StringGridProperties;
    ASSERT_TRUE(g->Cell(3, 0).startsWith("Horizontal View Angle")) << g->Cell(3, 0).toStdString();
    ASSERT_NE(g->Cell(3, 1).toStdString(), "30");
    ASSERT_FALSE(form->ButtonApply->isEnabled());
    const QRect cell = g->visualItemRect(g->item(3, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    ASSERT_EQ(g->currentRow(), 3);
    QTest::keyClicks(g->focusWidget() && g->focusWidget() != g ? g->focusWidget() : static_cast<QWidget*>(g), "30");
    QApplication::processEvents();
    ASSERT_NE(g->indexWidget(g->model()->index(3, 1)), nullptr) << "the cell is still being typed in";
    EXPECT_TRUE(form->ButtonApply->isEnabled());
    EXPECT_TRUE(form->HasPendingEdits());
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(program.Library().GetElementProperty(element, 3), 30.0f);
    EXPECT_FALSE(form->ButtonApply->isEnabled());
  });
}

// A number typed into a layer's density or into the first profile point
// marks the element changed from the first key, as the property grid does:
// "Apply Changes" lights while the cell is still open, and Apply stores it.
TEST_F(MaterialEditorPagesWindow, TypingInTheLayerAndProfileGridsLightsApplyChanges) {
  const int element = program.Library().FindElement("BrickCavity_Plastered");
  struct Way {
    const char* what;
    QWidget* TFormMaterials::*page;
    EditGrid* TFormMaterials::*grid;
    int row, column;
    const char* typed;
    std::function<float()> stored;
  };
  LibraryClass& library = program.Library();
  const Way ways[] = {
      {"layer density", &TFormMaterials::PageLayers, &TFormMaterials::StringGridLayers, 1, 3, "1234",
       [&] { return library.GetElement(element)->layers[0].density; }},
      {"profile point", &TFormMaterials::PageProfile, &TFormMaterials::GridProfile, 1, 1, "0.37",
       [&] { return library.GetProfileValue(element, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_NE(way.stored(), std::stof(way.typed));
    OnElement("BrickCavity_Plastered", way.page, [&](TFormMaterials* form) {
      EditGrid* g = form->*way.grid;
      ASSERT_FALSE(form->ButtonApply->isEnabled());
      g->setFocus();
      g->setCurrentCell(way.row, way.column);
      g->editItem(g->item(way.row, way.column));
      QApplication::processEvents();
      QWidget* editor = g->indexWidget(g->model()->index(way.row, way.column));
      ASSERT_NE(editor, nullptr);
      editor->setFocus();
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, way.typed);
      QApplication::processEvents();
      ASSERT_NE(g->indexWidget(g->model()->index(way.row, way.column)), nullptr) << "the cell is still being typed in";
      EXPECT_TRUE(form->ButtonApply->isEnabled());
      EXPECT_TRUE(form->HasPendingEdits());
      QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_FLOAT_EQ(way.stored(), std::stof(way.typed));
      EXPECT_FALSE(form->ButtonApply->isEnabled());
    });
  }
}

// "&Add New Element" with the name of an element in other letter case
// ("BRICKCAVITY_PLASTERED"): no question, a second element is added beside
// the first, and a search by name still finds the first.
TEST_F(MaterialEditorPagesWindow, AddingANameInOtherCaseAddsASecondElementWithoutAsking) {
  LibraryClass& library = program.Library();
  const int first = library.FindElement("BrickCavity_Plastered");
  const int count = library.GetCount();
  OnElement("BrickCavity_Plastered", &TFormMaterials::PageProperties, [&](TFormMaterials* form) {
    form->EditName->setText("BRICKCAVITY_PLASTERED");
    const size_t asked = boxes.shown.size();
    QTest::mouseClick(form->ButtonNew, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes.shown.size(), asked) << boxes.shown.back();
    ASSERT_EQ(library.GetCount(), count + 1);
    EXPECT_STREQ(library.GetName(count), "BRICKCAVITY_PLASTERED");
    EXPECT_STREQ(library.GetName(first), "BrickCavity_Plastered");
    EXPECT_EQ(library.FindElement("brickcavity_plastered"), first);
    EXPECT_EQ(library.GetElement(count)->layerCount, library.GetElement(first)->layerCount);
  });
}

// Words Qt says while the camera page closes its open cell.
QStringList g_said;
void Record(QtMsgType, const QMessageLogContext&, const QString& text) { g_said << text; }

// A view angle typed over (to 35, then 40) and the cell still open when Apply or
// Close comes by the keyboard: the typed text is what is stored, and the
// lens list over the first row is never taken for the cell's editor (it
// was, and Qt said "commitData called with an editor that does not belong
// to this view").
TEST_F(MaterialEditorPagesWindow, AnOpenViewAngleCellIsKeptByApplyAndCloseFromTheKeyboard) {
  const int element = program.Library().FindElement("Perspective_Camera");
  struct Way {
    char key;
    const char* typed;
  };
  for (const Way way : {Way{'A', "35"}, Way{'C', "40"}}) {
    const char key = way.key;
    const std::string typed = way.typed;
    SCOPED_TRACE(std::string("Alt+") + key);
    OnElement("Perspective_Camera", &TFormMaterials::PageProperties, [this, element, key, typed](TFormMaterials* form) {
      EditGrid* g = form->StringGridProperties;
      ASSERT_TRUE(form->ComboBoxCamera->isVisible());
      ASSERT_TRUE(g->Cell(3, 0).startsWith("Horizontal View Angle")) << g->Cell(3, 0).toStdString();
      ASSERT_NE(g->Cell(3, 1).toStdString(), typed);
      form->activateWindow();
      g->setCurrentCell(3, 1);
      g->editItem(g->item(3, 1));
      QApplication::processEvents();
      QWidget* editor = g->indexWidget(g->model()->index(3, 1));
      ASSERT_NE(editor, nullptr);
      editor->setFocus();
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, QString::fromStdString(typed));
      g_said.clear();
      const QtMessageHandler was = qInstallMessageHandler(Record);
      boxes.answer = LibraryHost::kResultYes;  // apply before closing
      if (key == 'A')
        form->ButtonApply->click();  // as Alt+A: the focus stays in the cell
      else
        form->ButtonClose->click();
      QApplication::processEvents();
      qInstallMessageHandler(was);
      for (const QString& said : g_said) ADD_FAILURE() << said.toStdString();
      EXPECT_FLOAT_EQ(program.Library().GetElementProperty(element, 3), std::stof(typed));
      EXPECT_EQ(g->Cell(3, 1).toStdString(), typed);
    });
  }
}

}  // namespace
