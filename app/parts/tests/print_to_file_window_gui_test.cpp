// File > Print Setup and File > Print on the real window where no printer is
// installed: the setup dialog still offers printing to a PDF file, and Print
// then writes the view there as one page, leaving the view on screen as it
// was.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "canvas/model_canvas.h"
#include "common/draw3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PrintToFileWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 650);
    OpenSample("small_house");
  }
  // Chooses the PDF file printer in the print dialog that `command` (Print
  // Setup, or Print with no printer) opens, with `path` as its file.
  int SetUpPdfPrinter(const QString& path, int command = cmd::kPrintSetup) {
    return WithDialog<QPrintDialog>(command, 0, [&path](QPrintDialog& d) {
      // The file field of the dialog (the printer's name list offers the PDF
      // file printer whether or not a printer is installed).
      QLineEdit* file = nullptr;
      for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (e->text().endsWith(".pdf")) file = e;
      ASSERT_NE(file, nullptr) << "no PDF file field in the print dialog";
      file->setText(path);
      d.accept();
    });
  }
};

TEST_F(PrintToFileWindowTest, PrintSetupOffersThePdfFilePrinterAndPrintWritesThePage) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  const QString path = QString::fromStdString(olx::testing::TestFolder() + "/view.pdf");
  QFile::remove(path);
  EXPECT_EQ(SetUpPdfPrinter(path), 1);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0];

  Draw3DClass& view = window->Canvas().canvas;
  const ViewRecord before = view.view;
  const int32_t options = view.optionBits;
  EXPECT_EQ(Do(cmd::kPrint), 1);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0];

  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_TRUE(bytes.contains("/Count 1")) << "one page";
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  EXPECT_GT(bytes.size(), 1000) << "the view's lines are on the page";

  // The screen view is what it was before the page was fitted.
  EXPECT_EQ(view.view.kind, before.kind);
  EXPECT_EQ(view.view.scale.x, before.scale.x);
  EXPECT_EQ(view.view.scale.y, before.scale.y);
  EXPECT_EQ(view.view.origin.x, before.origin.x);
  EXPECT_EQ(view.view.origin.y, before.origin.y);
  EXPECT_EQ(view.view.markerSize, before.markerSize);
  EXPECT_EQ(view.optionBits, options);
}

// With no printer chosen and none installed, Print offers Print Setup's
// dialog with its PDF file at once, prints there and says where.
TEST_F(PrintToFileWindowTest, PrintWithoutAPrinterChosenOffersThePdfFilePrinterAtOnce) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  const QString path = QString::fromStdString(olx::testing::TestFolder() + "/first.pdf");
  QFile::remove(path);
  EXPECT_EQ(SetUpPdfPrinter(path, cmd::kPrint), 1);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
  EXPECT_EQ(window->PanelText(3), " The view was printed to " + path.toStdString() + ".");
}

TEST_F(PrintToFileWindowTest, CancellingPrintSetupKeepsNoPrinter) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  EXPECT_EQ(WithDialog<QPrintDialog>(cmd::kPrintSetup, 0, [](QPrintDialog& d) { d.reject(); }), 0);
  // Print offers the dialog again; cancelled, nothing is printed or said.
  EXPECT_EQ(WithDialog<QPrintDialog>(cmd::kPrint, 0, [](QPrintDialog& d) { d.reject(); }), 0);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
}

}  // namespace
