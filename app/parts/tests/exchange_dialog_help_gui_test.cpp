// The "&Help..." buttons of the exchange's option dialogs, reached through
// the real main window (File > Import of a DXF, the quick POV-Ray and VRML
// exports): each opens its page in the program's help window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "app/window/help_tools_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/widgets/help_window.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "exchange/widgets/povray_options_dialog.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ExchangeDialogHelpTest : SmallHouseWindowTest {};

// Presses the dialog's help button, notes which window then takes input
// (the help, above the modal dialog, not the dialog that would block it),
// closes the help and cancels the dialog.
template <class D>
void HelpThenCancel(bool& seen, std::string& takesInput) {
  WhenShown<D>([&seen, &takesInput](D* d) {
    seen = true;
    for (QPushButton* b : d->template findChildren<QPushButton*>())
      if (b->text() == "&Help...") QTest::mouseClick(b, Qt::LeftButton);
    QWidget* top = QApplication::activeModalWidget();
    takesInput = top ? top->objectName().toStdString() : "";
    if (top && top != d) top->close();
    d->reject();
  });
}

TEST_F(ExchangeDialogHelpTest, EachOptionsDialogsHelpOpensItsPage) {
  const std::string folder = olx::testing::TestFolder();
  const struct Case {
    const char* topic;
    int command;
    std::string path;
    std::function<void(bool&, std::string&)> answer;
  } cases[] = {
      {"technical/dialog-boxes/import-dxf.htm", cmd::kImport, olx::testing::SourceDir() + "/exchange/tests/data/splines.dxf",
       [](bool& seen, std::string& input) { HelpThenCancel<olx::exchange::DxfOptionsDialog>(seen, input); }},
      {"technical/dialog-boxes/export-pov.htm", cmd::kQuickPovRay, folder + "/house.pov",
       [](bool& seen, std::string& input) { HelpThenCancel<olx::exchange::PovRayOptionsDialog>(seen, input); }},
      {"technical/dialog-boxes/export-vrml.htm", cmd::kQuickVrml, folder + "/house.wrl",
       [](bool& seen, std::string& input) { HelpThenCancel<olx::exchange::VrmlOptionsDialog>(seen, input); }},
  };
  for (const Case& c : cases) {
    const std::string path = c.path;
    SetFileDialogFunction([path](const FileDialogRequest& r) {
      // The import dialog: the DXF row of its filters.
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second.find("dxf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{1, path};
    });
    bool seen = false;
    std::string takesInput;
    c.answer(seen, takesInput);
    // The menu's item where the menu has one (the POV-Ray export is run
    // from the Export Manager), else the command itself.
    if (QAction* item = window->ActionFor(c.command, 0)) item->trigger();
    else Do(c.command, 0);
    ASSERT_TRUE(seen) << c.topic << ": no options dialog";
    olx::HelpWindow* help = window->HelpTools()->Help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(takesInput, "HelpWindow") << c.topic;
    EXPECT_NE(help->CurrentPage().find(c.topic), std::string::npos) << help->CurrentPage();
    // Closed, the help is an ordinary window again: opened from the main
    // window it blocks nothing.
    EXPECT_FALSE(help->isVisible()) << c.topic;
    EXPECT_EQ(help->windowModality(), Qt::NonModal) << c.topic;
  }
  EXPECT_FALSE(boxes.Saw("not installed"));
  olx::HelpWindow* help = window->HelpTools()->Help();
  ASSERT_TRUE(help->ShowPage(help->CurrentPage(), ""));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  help->close();
}

}  // namespace
