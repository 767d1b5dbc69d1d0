// "Save as Default" in the option dialogs of the exchange and thermal
// exports, reached through the real main window (a DXF file dropped on it,
// the quick exports): once the defaults are written the program's own
// confirmation box says so, titled "ORIELUX: Confirmation", like every other
// message of the program (and a log line while a script runs), not a box of
// the dialog's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/thermal/ui/export_options_dialogs.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/file_dialog.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "exchange/widgets/povray_options_dialog.h"
#include "exchange/widgets/radiance_export_dialog.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct OptionsDefaultsTest : SmallHouseWindowTest {};

// Presses the dialog's "Save as Default", then cancels it. A box of the
// dialog's own is closed (and counted) so that the test goes on.
template <class D>
void SaveDefaultsThenCancel(bool& seen, int& ownBoxes) {
  WhenShown<QMessageBox>([&ownBoxes](QMessageBox* box) {
    ++ownBoxes;
    box->accept();
  });
  WhenShown<D>([&seen](D* d) {
    seen = true;
    for (QPushButton* b : d->template findChildren<QPushButton*>())
      if (b->text() == "Sa&ve as Default") b->click();
    d->reject();
  });
}

TEST_F(OptionsDefaultsTest, SaveAsDefaultConfirmsInTheProgramsOwnBox) {
  const std::string folder = olx::testing::TestFolder();
  const std::string dxf = folder + "/plan.dxf";
  olx::testing::WriteText(dxf,
                          "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n4000\n21\n0\n31\n0\n"
                          "12\n4000\n22\n0\n32\n3000\n13\n0\n23\n0\n33\n3000\n0\nENDSEC\n0\nEOF\n");
  const struct Case {
    const char* setting;
    std::function<void()> run;
    std::function<void(bool&, int&)> answer;
  } cases[] = {
      {"DXF",
       [this, dxf] {
         boxes.answers = {kResultYes};  // the dropped drawing is imported
         EXPECT_TRUE(DropOnWindow(std::vector<std::string>{dxf}));
       },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<olx::exchange::DxfOptionsDialog>(seen, own); }},
      {"POV-Ray", [this] { Do(cmd::kQuickPovRay, 0); },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<olx::exchange::PovRayOptionsDialog>(seen, own); }},
      {"VRML", [this] { Do(cmd::kQuickVrml, 0); },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<olx::exchange::VrmlOptionsDialog>(seen, own); }},
      {"RADIANCE", [this] { Do(cmd::kQuickRadiance, 0); },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<RadianceExportDialog>(seen, own); }},
      {"HTB2", [this] { Do(cmd::kQuickHtb2 + 1, 0); },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<Htb2OptionsDialog>(seen, own); }},
      {"EnergyPlus", [this] { Do(cmd::kQuickEnergyPlus + 1, 0); },
       [](bool& seen, int& own) { SaveDefaultsThenCancel<EnergyPlusOptionsDialog>(seen, own); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const std::string path = folder + "/export";
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    boxes.asked.clear();
    bool seen = false;
    int ownBoxes = 0;
    c.answer(seen, ownBoxes);
    c.run();
    ASSERT_TRUE(seen) << "no options dialog";
    EXPECT_EQ(ownBoxes, 0) << "a box of the dialog's own";
    const std::string expected = std::string("ORIELUX: Confirmation|Current ") + c.setting +
                                 " setting successfully saved as default startup values.";
    EXPECT_NE(std::find(boxes.asked.begin(), boxes.asked.end(), expected), boxes.asked.end())
        << (boxes.asked.empty() ? std::string("(no box)") : boxes.asked.back());
  }
}

}  // namespace
