// An STL file past what a model can hold through the real main window's
// File > Import under the STL filter: refused with the reader's message
// before its triangles are read, and the open model kept as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct StlImportLimitsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    // The geometry dialog of the import: "Load", as a user does.
    auto* modals = new QTimer(window.get());
    modals->setInterval(20);
    QObject::connect(modals, &QTimer::timeout, [] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Load") return b->click();
      d->done(2);
    });
    modals->start();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
};

TEST_F(StlImportLimitsWindowTest, AnStlFileOfMoreTrianglesThanAModelHoldsIsRefusedAndTheModelKept) {
  OpenSample("box_room");
  const int objects = M().GetObjectCount(), nodes = M().GetNodeCount(), zones = M().GetZoneCount();
  // A binary file whose header's count fills it exactly: 2,500,000
  // triangles, 125 MB made sparse so that it takes no disk.
  const std::string path = olx::testing::TestFolder() + "/site-scan.stl";
  {
    std::ofstream out(path, std::ios::binary);
    std::string head = "scanned site, binary";
    head.resize(80, ' ');
    const uint32_t count = 2500000;
    for (int k = 0; k < 4; ++k) head += char((count >> (8 * k)) & 0xff);
    out << head;
  }
  std::filesystem::resize_file(path, 84 + 50ull * 2500000ull);
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second == "*.stl") return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  boxes.shown.clear();
  QAction* a = window->ActionFor(cmd::kImport, 0);
  ASSERT_NE(a, nullptr);
  a->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.Saw("The STL file holds 2,500,000 triangles, more than the 2,000,000 a model can hold.  Nothing "
                        "was imported."))
      << (boxes.shown.empty() ? "no message" : boxes.shown.back());
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_EQ(M().GetNodeCount(), nodes);
  EXPECT_EQ(M().GetZoneCount(), zones);
}

}  // namespace
