// The element editor (Model > Material Library...) on its read-only Global
// Library tab: the layer grid shows no chosen cell, even when a cell was
// chosen on the Model tab before (it showed as a dark block), here and after
// another element of the library is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTabBar>
#include <QTreeWidget>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/library_host.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GlobalLibraryGridWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  // The colour in the middle of a cell as the grid draws it.
  static QRgb CellColour(EditGrid* g, int row, int column) {
    const QImage picture = g->viewport()->grab().toImage();
    return picture.pixel(g->visualRect(g->model()->index(row, column)).center());
  }
};

}  // namespace

TEST_F(GlobalLibraryGridWindowTest, TheReadOnlyLayerGridShowsNoChosenCell) {
  bool seen = false;
  WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    form->PageControlProperties->setCurrentWidget(form->PageLayers);
    EditGrid* g = form->StringGridLayers;
    // The Model tab: a click chooses the first layer's name cell.
    form->TabControlLibrary->setCurrentIndex(0);
    QApplication::processEvents();
    g->setCurrentCell(1, 1);
    QApplication::processEvents();
    ASSERT_FALSE(g->selectedItems().isEmpty());
    form->TabControlLibrary->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEnabled()) << "the library's elements are read only here";
    EXPECT_TRUE(g->selectedItems().isEmpty());
    // The cell looks like the empty cells beside it.
    EXPECT_EQ(CellColour(g, 1, 1), CellColour(g, 1, 3));
    // Another element of the library: still no chosen cell.
    QTreeWidget* tree = form->TreeViewLibrary;
    QTreeWidgetItem* other = tree->itemBelow(tree->currentItem() ? tree->currentItem() : tree->topLevelItem(0));
    if (other) tree->setCurrentItem(other);
    QApplication::processEvents();
    EXPECT_TRUE(g->selectedItems().isEmpty());
    EXPECT_EQ(CellColour(g, 1, 1), CellColour(g, 1, 3));
    boxes.answer = LibraryHost::kResultNo;  // nothing applied on the way out
    static_cast<QDialog*>(form)->done(QDialog::Rejected);
  });
  Do(cmd::kMaterialLibrary);
  ASSERT_TRUE(seen);
}
