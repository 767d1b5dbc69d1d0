// The program's open dialog types the files it lists by their names alone:
// it never reads a file to tell its kind, so that a folder holding a file
// whose read never returns (the kernel's message log under "/proc/") lists
// without hanging the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

using FileDialogTypesTest = MainWindowTest;

// File > Open over a folder with a PDF under a name without an extension
// and the same bytes as "plan.pdf": the "Type" column says PDF only for the
// name that says so; the other is typed as a file of unknown kind (before,
// its first bytes were read and it was typed as a PDF too).
TEST_F(FileDialogTypesTest, TheOpenDialogTypesFilesByTheirNamesWithoutReadingThem) {
  const fs::path dir = fs::path(olx::testing::TestFolder()) / "typed";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"notes", "plan.pdf"}) std::ofstream(dir / name) << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n";
  const QMimeDatabase mimes;
  const QString pdf = mimes.mimeTypeForName("application/pdf").comment();
  // Without a type database that knows a PDF by its bytes there is nothing
  // to tell the two ways of typing apart.
  if (pdf.isEmpty() ||
      mimes.mimeTypeForFile(QString::fromStdString((dir / "notes").string())).name() != "application/pdf")
    GTEST_SKIP() << "no type database that reads a PDF by its bytes";
  QString notesType, planType;
  bool listed = false;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(dir.string()));
    dialog->setViewMode(QFileDialog::Detail);
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (model) {
      const QModelIndex notes = model->index(QString::fromStdString((dir / "notes").string()));
      const QModelIndex plan = model->index(QString::fromStdString((dir / "plan.pdf").string()));
      listed = QTest::qWaitFor([&] { return !model->type(notes).isEmpty() && !model->type(plan).isEmpty(); }, 20000);
      notesType = model->type(notes);
      planType = model->type(plan);
    }
    dialog->reject();
  });
  Do(cmd::kOpen);
  QApplication::processEvents();
  ASSERT_TRUE(listed);
  EXPECT_EQ(planType.toStdString(), pdf.toStdString());
  EXPECT_NE(notesType.toStdString(), pdf.toStdString());
  EXPECT_EQ(notesType.toStdString(), mimes.mimeTypeForName("application/octet-stream").comment().toStdString());
}

}  // namespace
