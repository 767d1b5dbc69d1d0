// Zone Management's colour swatch in the real window: a colour chosen that
// is the same as the error indicator's, the background's, or (when selected
// objects are shown "By Color") the selection's is questioned, and OK takes
// its inverse, Cancel keeps it.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/user_settings.h"
#include "model/model3d.h"
#include "thermal/widgets/zone_dialog.h"

namespace olx::app::test_support {
namespace {

using olx::thermal::TDlgZones;

struct ZoneColourWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenSample("small_house");
    kept = program.Settings();
    UserSettings& s = program.Settings();
    s.invalidColour = 0x0000FF;   // red, as 0x00BBGGRR
    s.canvasColour = 0x000000;    // black
    s.selectedColour = 0x00FFFF;  // yellow
  }
  void TearDown() override {
    program.Settings() = kept;
    MainWindowTest::TearDown();
  }
  // Zone 1's swatch given `chosen` in the dialog, then OK; the questions
  // asked are answered in turn by `answers`.
  void ChooseForZoneOne(const QColor& chosen, std::vector<int> answers) {
    boxes.shown.clear();
    boxes.answers = std::move(answers);
    bool seen = false;
    QTimer::singleShot(0, [&seen, chosen] {
      auto* d = dynamic_cast<TDlgZones*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      d->ListBoxZones->clearSelection();
      d->ListBoxZones->item(1)->setSelected(true);
      d->chooseColour = [chosen](const QColor&) { return chosen; };
      d->StateClicked(2 + 5);  // the swatch, the first of the five parts
      d->ButtonOK->click();
    });
    Do(cmd::kZoneManagement);
    EXPECT_TRUE(seen);
  }
  UserSettings kept;
};

const char* const kTail = " This will most likely cause you some confusion later on.\n\nWould you like to use its inverse instead?";

TEST_F(ZoneColourWindowTest, AColourOfTheErrorsTheBackgroundOrTheSelectionIsQuestionedAndOkTakesItsInverse) {
  struct Case {
    const char* what;
    int highlightStyle;  // 1 "By Color"
    QColor chosen;
    std::vector<int> answers;
    std::vector<std::string> asked;
    int32_t colour;  // zone 1's colour afterwards, 0x00BBGGRR
  };
  const std::string error = std::string("This colour is the same as your Error Indicator color. ") + kTail;
  const std::string background = std::string("This colour is the same as your background color. ") + kTail;
  const std::string selection = std::string("This colour is the same as your Object Selection color.") + kTail;
  const Case cases[] = {
      {"the error colour, OK", 2, QColor(255, 0, 0), {kResultOk}, {error}, 0xFFFF00},
      {"the background, Cancel", 2, QColor(0, 0, 0), {kResultCancel}, {background}, 0x000000},
      {"the selection shown by colour, OK", 1, QColor(255, 255, 0), {kResultOk}, {selection}, 0xFF0000},
      {"the selection shown by lines", 2, QColor(255, 255, 0), {}, {}, 0x00FFFF},
      {"any other colour", 1, QColor(0x10, 0x20, 0x30), {}, {}, 0x302010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.Settings().highlightStyle = c.highlightStyle;
    ChooseForZoneOne(c.chosen, c.answers);
    EXPECT_EQ(boxes.shown, c.asked);
    EXPECT_EQ(M().zones[1].color & 0xFFFFFF, c.colour);
  }
  // "This colour is the same as your Error Indicator color.  This ...": two
  // blanks, as the question has them.
  EXPECT_NE(error.find("color.  This"), std::string::npos);
}

}  // namespace
}  // namespace olx::app::test_support
