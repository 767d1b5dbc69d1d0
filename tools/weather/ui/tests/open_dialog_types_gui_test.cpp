// Skyvane's Open dialog types the files it lists by their names alone, as
// the editor's own dialog does: it never reads a file to tell its kind, so a
// folder holding a file whose read never returns (the kernel's message log
// under "/proc/") lists without hanging the program.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "testing/test_folder.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

namespace fs = std::filesystem;

// File > Open over a folder with a PDF under a name without an extension and
// the same bytes as "plan.pdf": only the name that says PDF is typed PDF
// (before, the dialog read the first bytes of "notes" and typed it a PDF too).
TEST(SkyvaneOpenDialog, TypesTheFilesItListsByTheirNamesWithoutReadingThem) {
  const fs::path dir = fs::path(olx::testing::TestFolder()) / "typed";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"notes", "plan.pdf"})
    std::ofstream(dir / name) << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n";
  const QMimeDatabase mimes;
  const QString pdf = mimes.mimeTypeForName("application/pdf").comment();
  // Without a type database that knows a PDF by its bytes there is nothing
  // to tell the two ways of typing apart.
  if (pdf.isEmpty() ||
      mimes.mimeTypeForFile(QString::fromStdString((dir / "notes").string())).name() != "application/pdf")
    GTEST_SKIP() << "no type database that reads a PDF by its bytes";
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  QString notesType, planType;
  bool listed = false, asked = false;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return weather_test::Accept(modal);
      asked = true;
      dialog->setDirectory(QString::fromStdString(dir.string()));
      dialog->setViewMode(QFileDialog::Detail);
      if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        const QModelIndex notes = model->index(QString::fromStdString((dir / "notes").string()));
        const QModelIndex plan = model->index(QString::fromStdString((dir / "plan.pdf").string()));
        listed = QTest::qWaitFor([&] { return !model->type(notes).isEmpty() && !model->type(plan).isEmpty(); }, 20000);
        notesType = model->type(notes);
        planType = model->type(plan);
      }
      static_cast<QDialog*>(dialog)->reject();
    });
    window.OpenWithDialog();
  }
  ASSERT_TRUE(asked);
  ASSERT_TRUE(listed);
  EXPECT_EQ(planType.toStdString(), pdf.toStdString());
  EXPECT_EQ(notesType.toStdString(), mimes.mimeTypeForName("application/octet-stream").comment().toStdString());
  window.close();
}

}  // namespace
