// A light's distribution through IES files in the element editor as the
// program opens it: "&Export Profile..." writes the photometric text of the
// light, "&Import Profile..." reads one written by hand into the element.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/parts/tests/element_profile_page.h"
#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

bool TriggerProfileItem(QMenu* menu, const char* caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) {
      a->trigger();
      return true;
    }
  return false;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct IesProfileWindow : MainWindowTest {
  std::vector<FileDialogRequest> requests;
  std::string answer;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return FileDialogAnswer{1, answer};  // the first filter: "IES Lighting Data"
    });
  }
  void OnProfilePage(const std::function<void(TFormMaterials*)>& act) {
    const int light = program.Library().FindElement("Downlight_100W");
    ASSERT_GE(light, 0);
    OnElementProfilePage(*this, light, act);
  }
};

// Peak 140 cd: one lamp of 140 x 4 x pi = 1759.29 lumens, 19 vertical
// angles 0..180, candela = distribution x 140.
TEST_F(IesProfileWindow, ExportWritesTheLightsPhotometricText) {
  answer = olx::testing::TestFolder() + "/downlight.ies";
  std::remove(answer.c_str());
  OnProfilePage([&](TFormMaterials* form) { ASSERT_TRUE(TriggerProfileItem(form->PopupMenuProfile, "&Export Profile...")); });
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().title, "Save Output Profile Data");
  ASSERT_FALSE(requests.back().filters.empty());
  EXPECT_EQ(requests.back().filters[0].first, "IES Lighting Data");
  const std::vector<std::string> lines = FileLines(answer);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "ORIELUX Light data: Downlight_100W");
  EXPECT_EQ(lines[1], "LAMP=IF DETAILED_OUTPUT");
  EXPECT_EQ(lines[2], "TILT=NONE");
  EXPECT_EQ(lines[3], "  1 1759.29  1  19  1 1 1  0.1  0.1  0.025");
  std::istringstream angles(lines[5]);
  for (int j = 0; j < 19; ++j) {
    double a = -1;
    angles >> a;
    EXPECT_DOUBLE_EQ(a, 10.0 * j);
  }
  std::istringstream candela(lines[7]);
  double first = 0, second = 0;
  candela >> first >> second;
  EXPECT_DOUBLE_EQ(first, 140.0);
  EXPECT_NEAR(second, 0.98 * 140.0, 0.001);
}

// A light whose peak was typed as 0 is written with 100 cd (100 x 4 x pi =
// 1256.64 lumens) and takes 100 as its peak, which the properties page shows.
TEST_F(IesProfileWindow, ExportOfALightWithoutAPeakShowsTheHundredCandelaWritten) {
  answer = olx::testing::TestFolder() + "/nopeak.ies";
  std::remove(answer.c_str());
  OnProfilePage([&](TFormMaterials* form) {
    QTableWidgetItem* peak = form->StringGridProperties->item(0, 1);
    ASSERT_NE(peak, nullptr);
    peak->setText("0");  // typed into "Candella Output (cd):"
    ASSERT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "0");
    ASSERT_TRUE(TriggerProfileItem(form->PopupMenuProfile, "&Export Profile..."));
    const std::vector<std::string> lines = FileLines(answer);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], "  1 1256.64  1  19  1 1 1  0.1  0.1  0.025");
    EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "100");
    EXPECT_FLOAT_EQ(form->EditElement.properties[0], 100.0f);
  });
}

// Vertical angles 0, 5, ... 90 with 200, 190, ... 20 cd: every 10 degrees up
// to 90 lands on a given angle (1.00, 0.90, ... 0.10 of the 200 cd peak),
// beyond 90 no angle reaches, so 0.
TEST_F(IesProfileWindow, ImportReadsAHandWrittenFileIntoTheElement) {
  answer = olx::testing::TestFolder() + "/hand.ies";
  {
    std::ofstream out(answer);
    out << "test fitting\nTILT=NONE\n1 1000 1 19 1 1 1 0.1 0.1 0.025\n1.0 1.0 60\n";
    for (int i = 0; i < 19; ++i) out << 5 * i << ' ';
    out << "\n0\n";
    for (int i = 0; i < 19; ++i) out << 200 - 10 * i << ' ';
    out << "\n";
  }
  OnProfilePage([&](TFormMaterials* form) {
    ASSERT_TRUE(TriggerProfileItem(form->PopupMenuProfile, "&Import Profile..."));
    EXPECT_EQ(form->EditName->text().toStdString(), "TestFitting");
    for (int j = 0; j < 19; ++j) {
      const double expected = j <= 9 ? 1.0 - 0.1 * j : 0.0;
      EXPECT_NEAR(form->GridProfile->Cell(1, j + 1).toDouble(), expected, 0.005) << j * 10 << " degrees";
    }
    EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "200");
    EXPECT_EQ(form->StringGridProperties->Cell(1, 1).toStdString(), "60");
  });
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().title, "Load Output Profile Data");
}

// A photometric file as a maker ships it: the "IESNA:LM-63-2002" line, bracketed
// keywords, Windows line ends, the angles and candela values wrapped over
// several lines. Vertical angles 0, 5, ... 90 with 1200 cos^1.5 of the angle
// (rounded to 0.1 cd): at 0, 10, ... 90 degrees the values are the file's own,
// 1200, 1172.8, 1093.1, 967.1, 804.6, 618.4, 424.3, 240, 86.8 and 0, divided
// by the 1200 cd peak; beyond 90 degrees no angle reaches, so 0. The input
// watts are 18.5.
std::string MakersFile(int horizontal) {
  std::string s =
      "IESNA:LM-63-2002\r\n[TEST] 12345\r\n[TESTLAB] Own bench\r\n[ISSUEDATE] 17-DEC-2026\r\n"
      "[LUMINAIRE] Recessed downlight, 150 mm\r\n[LAMP] LED module 2000 lm\r\nTILT=NONE\r\n";
  s += "1 2000 1.0 19 " + std::to_string(horizontal) + " 1 2 -0.15 0 0.05\r\n1.0 1.0 18.5\r\n";
  s += "0 5 10 15 20 25 30 35 40 45 50 55 60 65\r\n70 75 80 85 90\r\n";
  for (int h = 0; h < horizontal; ++h) s += std::to_string(90 * h) + (h + 1 < horizontal ? " " : "\r\n");
  const char* set =
      "1200 1193.2 1172.8 1139.2 1093.1 1035.4\r\n967.1 889.7 804.6 713.5 618.4 521.3\r\n"
      "424.3 329.7 240 158 86.8 30.9 0\r\n";
  s += set;
  for (int h = 1; h < horizontal; ++h) s += "5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5\r\n";  // other planes, unread
  return s;
}

TEST_F(IesProfileWindow, ImportReadsAMakersFileAsItComes) {
  const double expected[10] = {1200, 1172.8, 1093.1, 967.1, 804.6, 618.4, 424.3, 240, 86.8, 0};
  for (int horizontal : {1, 4}) {
    answer = olx::testing::TestFolder() + "/maker " + std::to_string(horizontal) + ".ies";
    {
      std::ofstream out(answer, std::ios::binary);
      out << MakersFile(horizontal);
    }
    boxes.shown.clear();
    OnProfilePage([&](TFormMaterials* form) {
      boxes.answers = {LibraryHost::kResultOk};  // "Only the first set will be read."
      ASSERT_TRUE(TriggerProfileItem(form->PopupMenuProfile, "&Import Profile..."));
      boxes.answers.clear();
      for (int j = 0; j < 19; ++j) {
        const double want = j <= 9 ? expected[j] / 1200.0 : 0.0;
        EXPECT_NEAR(form->GridProfile->Cell(1, j + 1).toDouble(), want, 0.005 + 1e-9)
            << horizontal << " planes, " << j * 10 << " degrees";
      }
      // The first line is the format's tag, not a name: the light is named
      // from the [LUMINAIRE] line, words capitalised and run together.
      EXPECT_EQ(form->EditName->text().toStdString(), "RecessedDownlight150Mm") << horizontal;
      EXPECT_EQ(form->StringGridProperties->Cell(0, 1).toStdString(), "1200") << horizontal;
      EXPECT_EQ(form->StringGridProperties->Cell(1, 1).toStdString(), "18.5") << horizontal;
    });
    EXPECT_EQ(boxes.Saw("Multiple horizontal angles are defined in this IES data file."), horizontal > 1);
  }
}

}  // namespace
