// The clipboard tool button: its pop-up copies the model view as a metafile
// or a bitmap, or saves it to disk ("Save Current Model View").
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CopyViewButtonTest : SmallHouseWindowTest {};

TEST_F(CopyViewButtonTest, ThePopUpOffersBothCopiesAndSavesTheViewToDisk) {
  QAction* button = window->findChild<QAction*>("ToolButtonClipboard");
  ASSERT_NE(button, nullptr) << "no clipboard button on the tool bars";
  auto* bar = qobject_cast<QToolBar*>(button->parent());
  ASSERT_NE(bar, nullptr);
  QWidget* widget = bar->widgetForAction(button);
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton);
  auto* menu = window->findChild<QMenu*>("PopupMenuCopyClip");
  ASSERT_NE(menu, nullptr);
  ASSERT_EVENTUALLY(menu->isVisible());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  ASSERT_EQ(texts, QStringList({"Copy As &Metafile", "Copy As &Bitmap", "&Save to Disk..."}));
  EXPECT_TRUE(menu->actions().at(2)->isEnabled());
  menu->hide();

  // The button takes no room from the snap boxes: they stay whole on their
  // bar in a window of this size.
  auto* boxes = window->findChild<QWidget*>("PanelSnapBoxes");
  ASSERT_NE(boxes, nullptr);
  EXPECT_TRUE(boxes->isVisible());

  // "Save to Disk..." asks for the name, then writes the picture in the
  // chosen kind: a bitmap file begins "BM", a JPEG file FF D8.
  for (auto [filter, name, magic, detail] :
       {std::tuple{2, "view.bmp", std::string("BM"), "Current view saved as bitmap."},
        std::tuple{3, "view.jpg", std::string("\xFF\xD8"), "Current view saved as jpeg."}}) {
    SCOPED_TRACE(name);
    const std::string path = olx::testing::TestFolder() + "/" + name;
    std::string title;
    SetFileDialogFunction([&title, path, filter](const FileDialogRequest& r) {
      title = r.title;
      return FileDialogAnswer{filter, path};
    });
    menu->actions().at(2)->trigger();
    EXPECT_EQ(title, "Save Current Model View");
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    std::string head(2, '\0');
    in.read(head.data(), 2);
    EXPECT_EQ(head, magic);
    std::string bar;
    for (int p = 0; p < 4; ++p) bar += window->PanelText(p) + "|";
    EXPECT_NE(bar.find(detail), std::string::npos) << bar;
  }
}

}  // namespace
