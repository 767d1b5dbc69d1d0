// The user preferences in the real main window: File > Preferences opens the
// dialog with every box, list and field from the settings; OK writes them
// back (and Undo takes them back), Cancel leaves them, "Store as Default
// Settings..." writes them for the next start, which reads them back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

#include "analysis/solar/shadow_projection.h"
#include "app/window/find_dialog.h"
#include "app/window/preferences_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/colour_pick.h"
#include "app/window/snap_bar.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/user_settings.h"
#include "common/angles.h"
#include "common/file_dialog.h"
#include "common/length_units.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "panels/widgets/materials_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PrefsHelpTopics : HelpService {
  std::vector<std::string> topics;
  int ShowHelpTopic(const std::string& topic) override {
    topics.push_back(topic);
    return 1;
  }
  int ShowHelpContext(int) override { return 1; }
};

// A check box of the dialog: its page, caption, the setting word and bit it
// shows, and whether it is checked while the bit is clear.
struct PrefsBox {
  int page;
  const char* caption;
  int32_t UserSettings::*word;
  int32_t bit;
  bool inverted;
};
const PrefsBox kPrefsBoxes[] = {
    {0, "&Save/restore window and toolbar positions", &UserSettings::options, 4096, false},
    {0, "&Display interactive cursor shapes", &UserSettings::options, 128, true},
    {1, "&Display interactive distances", &UserSettings::options2, 2048, false},
    {1, "&Group extruded objects", &UserSettings::options, 8, false},
    {2, "&Align", &UserSettings::snapFlags, 2, false},
    {2, "&Orthographic", &UserSettings::snapFlags, 4, false},
    {2, "&Centres", &UserSettings::snapFlags, 8, false},
    {2, "&Points", &UserSettings::snapFlags, 32, false},
    {2, "&Mid-Points", &UserSettings::snapFlags, 64, false},
    {2, "&Intersections", &UserSettings::snapFlags, 128, false},
    {2, "&Lines", &UserSettings::snapFlags, 256, false},
    {2, "&Grid", &UserSettings::snapFlags, 1, false},
    {3, "&Centre child windows.", &UserSettings::options, 1024, true},
    {3, "&Adjust non-coplanar nodes orthographically.", &UserSettings::options, 256, false},
    {3, "&Base plane equation on selected nodes.", &UserSettings::options, 512, true},
    {3, "&Don't prompt me for this again", &UserSettings::dontAsk, 1, false},
    {3, "&Automatically fix alternate materials for adjacent surfaces", &UserSettings::options, 32768, false},
    {4, "Randomly generate daylight/sky factor positions in sun-path diagrams", &UserSettings::randomPoints, 1,
     false},
    {4, "Add newly loaded models to the system 'Recently Opened Files' list.", &UserSettings::options, 8192, false},
    {4, "Use more proactive DBT-based heating and cooling load algorithm.", &UserSettings::options2, 4096, false},
};

QCheckBox* PrefsCheckBox(PreferencesDialog& d, int page, const char* caption) {
  for (QCheckBox* box : d.Pages()->widget(page)->findChildren<QCheckBox*>())
    if (box->text() == caption) return box;
  return nullptr;
}

QPushButton* PrefsButton(QWidget& d, const char* caption) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

struct PrefsWindowTest : MainWindowTest {
  UserSettings& S() { return program.Settings(); }
  EditCursorClass& Cursor() { return window->Editing(); }

  // File > Preferences as the user picks it: `act` gets the dialog while it
  // is up (one left open is cancelled). Whether it opened.
  bool FromMenu(const std::function<void(PreferencesDialog&)>& act) {
    QAction* item = window->ActionFor(cmd::kPreferences);
    EXPECT_NE(item, nullptr);
    if (!item) return false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      if (d->isVisible()) d->reject();
    });
    item->trigger();
    return seen;
  }
  static void Press(PreferencesDialog& d, const char* caption) {
    QPushButton* b = PrefsButton(d, caption);
    ASSERT_NE(b, nullptr) << caption;
    b->click();
  }
  // Sets the cursor's snaps as the snap keys would.
  void SetSnaps(int32_t flags) {
    Cursor().snapFlags = flags;
    Cursor().savedSnapFlags = 0;
    S().snapFlags = flags;
  }
  // The program closes and starts again over the same stored settings.
  void Restart() {
    window->close();
    window.reset();
    CurrentUserSettings() = UserSettings{};
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    program.Messages().SetPresenter(&boxes);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
};

TEST_F(PrefsWindowTest, EveryBoxShowsItsBitAndOkWritesItBackAlone) {
  for (const PrefsBox& row : kPrefsBoxes) {
    for (bool set : {false, true}) {
      SCOPED_TRACE(std::string(row.caption) + (set ? " set" : " clear"));
      int32_t& word = S().*row.word;
      word = set ? (word | row.bit) : (word & ~row.bit);
      if (row.word == &UserSettings::snapFlags) SetSnaps(word);
      // The option words in force are the model's.
      if (row.word == &UserSettings::options) M().options = word;
      if (row.word == &UserSettings::options2) M().options2 = word;
      const UserSettings before = S();
      bool checkedBefore = false, found = false;
      ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
        QCheckBox* box = PrefsCheckBox(d, row.page, row.caption);
        if (!box) return;
        found = true;
        checkedBefore = box->isChecked();
        box->click();
        Press(d, "&OK");
      }));
      ASSERT_TRUE(found);
      EXPECT_EQ(checkedBefore, set != row.inverted);
      const int32_t after = S().*row.word;
      EXPECT_EQ(after & row.bit, set ? 0 : row.bit);
      EXPECT_EQ(after & ~row.bit, (before.*row.word) & ~row.bit) << "other bits of the word changed";
      if (row.word != &UserSettings::options) {
        EXPECT_EQ(S().options, before.options);
      }
      if (row.word != &UserSettings::snapFlags) {
        EXPECT_EQ(S().snapFlags, before.snapFlags);
      }
    }
  }
  // The snaps reach the window's editing cursor and its grid switch.
  SetSnaps(245);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    PrefsCheckBox(d, 2, "&Grid")->click();
    PrefsCheckBox(d, 2, "&Lines")->click();
    Press(d, "&OK");
  }));
  EXPECT_EQ(Cursor().snapFlags, 245 - 1 + 256);  // grid off, lines on
  EXPECT_FALSE(window->Canvas().canvas.snapToGrid);
}

TEST_F(PrefsWindowTest, OpensAtTheFirstPageWithItsCaptionAndEveryFieldFromTheSettings) {
  S().units = 1;
  S().sketch = 2;
  S().defaultHeight = 3000.0f;
  S().sampleSize = 500.0f;
  S().highlightStyle = 4;
  S().snapRadius = 12.7f;
  S().snapGrid = 250.0f;
  S().snapAngle = float(15.0 * kPi / 180.0);
  S().currency = "EUR";
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ORIELUX: User Preferences");
    EXPECT_EQ(d.Pages()->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < d.Pages()->count(); ++i) tabs << d.Pages()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"General", "Modelling", "Cursor Snap", "Fixing Links", "Miscellaneous"}));
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxModelDim")->currentIndex(), 1);
    EXPECT_EQ(d.findChild<QLineEdit*>("EditModelExtrusion")->text(), "3.000");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditModelSample")->text(), "0.500");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditSnapGrid")->text(), "0.250");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditSnapAngle")->text(), QString::fromUtf8("15.0\u00B0"));
    auto* radius = d.findChild<QSlider*>("TrackBarModelRadius");
    EXPECT_EQ(radius->minimum(), 4);
    EXPECT_EQ(radius->maximum(), 30);
    EXPECT_EQ(radius->value(), 12);  // truncated
    bool pixels = false;
    for (QLabel* l : d.findChildren<QLabel*>()) pixels |= l->text() == "12 Pixels";
    EXPECT_TRUE(pixels);
    radius->setValue(30);
    pixels = false;
    for (QLabel* l : d.findChildren<QLabel*>()) pixels |= l->text() == "30 Pixels";
    EXPECT_TRUE(pixels) << "the label follows the track bar";
    QComboBox* sketch = nullptr;
    QComboBox* highlight = nullptr;
    for (QComboBox* c : d.findChildren<QComboBox*>()) {
      if (c->count() == 4 && c->itemText(0) == "Low") sketch = c;
      if (c->count() == 4 && c->itemText(0) == "By Color") highlight = c;
    }
    ASSERT_TRUE(sketch && highlight);
    EXPECT_EQ(sketch->currentText(), "High");
    EXPECT_EQ(highlight->currentText(), "Fat Line");
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxCurrency")->currentText(), "EUR");
    // The folder list: five entries, "&Modify..." only with one chosen.
    auto* folders = d.findChild<QListWidget*>("ListBoxLocations");
    EXPECT_EQ(folders->count(), 5);
    EXPECT_EQ(d.GetFolder(20), QString::fromStdString(S().weatherDir));
    EXPECT_EQ(d.GetFolder(1), QString::fromStdString(S().modelDir));
    QPushButton* modify = PrefsButton(d, "&Modify...");
    EXPECT_FALSE(modify->isEnabled());
    folders->setCurrentRow(2);
    EXPECT_TRUE(modify->isEnabled());
    EXPECT_EQ(folders->toolTip(), QString::fromStdString(S().weatherDir));
  }));
}

TEST_F(PrefsWindowTest, CancelLeavesEverySettingAndOkUntouchedChangesNone) {
  const UserSettings before = S();
  const int unitMode = GlobalLengthUnits.GetUnitMode();
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    d.findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(1);
    EXPECT_EQ(d.findChild<QLineEdit*>("EditModelExtrusion")->text(), "2.400");
    d.findChild<QLineEdit*>("EditSnapAngle")->setText("45");
    d.findChild<QComboBox*>("ComboBoxCurrency")->setCurrentText("DM");
    for (const PrefsBox& row : kPrefsBoxes) PrefsCheckBox(d, row.page, row.caption)->click();
    Press(d, "&Cancel");
  }));
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(S().units, before.units);
    EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), unitMode);
    EXPECT_EQ(S().options, before.options);
    EXPECT_EQ(S().options2, before.options2);
    EXPECT_EQ(S().snapFlags, before.snapFlags);
    EXPECT_EQ(S().dontAsk, before.dontAsk);
    EXPECT_EQ(S().randomPoints, before.randomPoints);
    EXPECT_EQ(S().currency, before.currency);
    EXPECT_EQ(S().snapAngle, before.snapAngle);
    EXPECT_EQ(S().snapGrid, before.snapGrid);
    EXPECT_EQ(S().defaultHeight, before.defaultHeight);
    EXPECT_EQ(S().sampleSize, before.sampleSize);
    EXPECT_EQ(S().snapRadius, before.snapRadius);
    EXPECT_EQ(S().highlightStyle, before.highlightStyle);
    EXPECT_EQ(S().canvasColour, before.canvasColour);
    EXPECT_EQ(S().programFolder, before.programFolder);
    EXPECT_EQ(S().modelDir, before.modelDir);
    EXPECT_EQ(S().weatherDir, before.weatherDir);
  };
  same("cancelled");
  EXPECT_NE(program.Undo().lastKind, 1030) << "a cancelled dialog stores no undo step";
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) { Press(d, "&OK"); }));
  same("OK untouched");
}

TEST_F(PrefsWindowTest, SnapGridAndAngleReachTheWindowsSnapBoxesAndTheEditingCursor) {
  ShowWindow(1000, 700);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    d.findChild<QLineEdit*>("EditSnapGrid")->setText("250");
    d.findChild<QLineEdit*>("EditSnapAngle")->setText("15");
    Press(d, "&OK");
  }));
  EXPECT_FLOAT_EQ(S().snapGrid, 250.0f);
  EXPECT_NEAR(Cursor().angleSnap, 15.0 * kPi / 180.0, 1e-6);
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, 250.0f);
  EXPECT_EQ(window->Snaps()->angle->text(), QString::fromUtf8("15.0\u00B0"));
  EXPECT_TRUE(window->Snaps()->grid->text().startsWith("250")) << window->Snaps()->grid->text().toStdString();
  // The cursor snap page (Snap Settings...) does the same.
  ASSERT_TRUE([&] {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      EXPECT_EQ(d->Pages()->currentIndex(), 2);
      d->findChild<QLineEdit*>("EditSnapAngle")->setText("7.5");
      Press(*d, "&OK");
    });
    Do(cmd::kSnapSettings);
    return seen;
  }());
  EXPECT_EQ(window->Snaps()->angle->text(), QString::fromUtf8("7.5\u00B0"));
  EXPECT_NEAR(Cursor().angleSnap, 7.5 * kPi / 180.0, 1e-6);
}

TEST_F(PrefsWindowTest, StoredDefaultsAreWhatTheNextStartReadsBack) {
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    d.findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(3);
    d.findChild<QLineEdit*>("EditModelExtrusion")->setText("9'");
    d.findChild<QLineEdit*>("EditSnapAngle")->setText("22.5");
    d.findChild<QLineEdit*>("EditSnapGrid")->setText("2'");
    d.findChild<QSlider*>("TrackBarModelRadius")->setValue(20);
    d.findChild<QComboBox*>("ComboBoxCurrency")->setCurrentText("EUR");
    PrefsCheckBox(d, 3, "&Don't prompt me for this again")->setChecked(true);
    PrefsCheckBox(d, 2, "&Align")->setChecked(false);
    // Asked first; Cancel stores nothing and the dialog stays.
    boxes.answers = {kResultCancel};
    Press(d, "&Store as Default Settings...");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ReadSettingText("User_Units", "none"), "none");
    boxes.answers = {kResultOk};
    Press(d, "&Store as Default Settings...");
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_TRUE(boxes.Saw(
      "This will store your current settings to the Registry as default startup values.\n\nAre you sure ?"));
  EXPECT_EQ(ReadSettingText("User_Units", ""), "3");
  EXPECT_EQ(ReadSettingText("User_DefTolerance", ""), "20.00000");
  EXPECT_EQ(ReadSettingText("User_Currency", ""), "EUR");
  const int32_t snaps = S().snapFlags;
  EXPECT_EQ(snaps & 2, 0);
  EXPECT_EQ(ReadSettingText("User_Snap", ""), std::to_string(snaps));

  Restart();
  EXPECT_EQ(S().units, 3);
  EXPECT_NEAR(S().defaultHeight, 9 * 304.8f, 0.01f);
  EXPECT_NEAR(S().snapGrid, 2 * 304.8f, 0.01f);
  EXPECT_NEAR(S().snapAngle, 22.5 * kPi / 180.0, 1e-5);
  EXPECT_FLOAT_EQ(M().snapRadius, 20.0f);
  EXPECT_EQ(S().dontAsk & 1, 1);
  EXPECT_EQ(S().snapFlags, snaps);
  // The window starts with them: the cursor's snaps and angle, the snap
  // boxes, and the dialog's fields.
  EXPECT_EQ(Cursor().snapFlags, snaps);
  EXPECT_NEAR(Cursor().angleSnap, 22.5 * kPi / 180.0, 1e-5);
  EXPECT_EQ(window->Snaps()->angle->text(), QString::fromUtf8("22.5\u00B0"));
  EXPECT_NEAR(window->Canvas().canvas.view.snapStep, 2 * 304.8f, 0.01f);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxModelDim")->currentIndex(), 3);
    EXPECT_EQ(d.findChild<QSlider*>("TrackBarModelRadius")->value(), 20);
    EXPECT_FALSE(PrefsCheckBox(d, 2, "&Align")->isChecked());
    EXPECT_TRUE(PrefsCheckBox(d, 2, "&Points")->isChecked());
    EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxCurrency")->currentText(), "EUR");
  }));
}

// Each symbol of the currency list, picked as the user picks it and stored
// as the default, is the symbol the dialog shows after the next start, the
// euro sign included (held as its 8-bit code 0x80, as in the model file).
TEST_F(PrefsWindowTest, EveryListedCurrencySymbolComesBackAfterARestart) {
  const struct {
    int item;
    const char* shown;  // UTF-8
    const char* stored;
  } cases[] = {{1, "\u00A3", "\xA3"}, {2, "\u20AC", "\x80"}, {5, "\u00DF", "\xDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
      auto* list = d.findChild<QComboBox*>("ComboBoxCurrency");
      list->setCurrentIndex(c.item);
      EXPECT_EQ(list->currentText(), QString::fromUtf8(c.shown));
      boxes.answers = {kResultOk};
      Press(d, "&Store as Default Settings...");
    }));
    EXPECT_EQ(S().currency, c.stored);
    Restart();
    EXPECT_EQ(S().currency, c.stored);
    ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
      EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxCurrency")->currentText(), QString::fromUtf8(c.shown));
    }));
  }
}

// The dialog opens centred over the main window the first time as every
// later time: by its own size, not the size it had before it was laid out.
TEST_F(PrefsWindowTest, TheDialogOpensCentredOverTheWindowTheFirstTime) {
  ShowWindow(1200, 800);
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    QRect shown;
    ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) { shown = d.geometry(); }));
    const QPoint centre = window->geometry().center();  // to within the frame's few pixels
    EXPECT_GT(shown.width(), 300);
    EXPECT_LE(std::abs(shown.center().x() - centre.x()), 3) << shown.x() << " " << shown.width();
    EXPECT_LE(std::abs(shown.center().y() - centre.y()), 3) << shown.y() << " " << shown.height();
  }
}

// "Snaps Off" is a passing switch, not a choice: the dialog shows and stores
// the snaps put aside, and snapping stays off until switched on again.
TEST_F(PrefsWindowTest, WithSnapsSwitchedOffTheStoredDefaultsKeepTheUsersSnaps) {
  const int32_t chosen = 1 | 2 | 8 | 32;
  SetSnaps(chosen);
  ASSERT_EQ(Do(cmd::kSnapsOff), 1);
  ASSERT_EQ(Cursor().snapFlags, 0);
  ASSERT_EQ(Cursor().savedSnapFlags, chosen);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    for (const PrefsBox& row : kPrefsBoxes) {
      if (row.page == 2) {
        EXPECT_EQ(PrefsCheckBox(d, 2, row.caption)->isChecked(), (chosen & row.bit) != 0) << row.caption;
      }
    }
    boxes.answers = {kResultOk};
    Press(d, "&Store as Default Settings...");
  }));
  EXPECT_EQ(ReadSettingText("User_Snap", ""), std::to_string(chosen));
  EXPECT_EQ(Cursor().snapFlags, 0) << "snapping stays off";
  EXPECT_EQ(Cursor().savedSnapFlags, chosen);

  // A change made while they are off waits for "Snaps On".
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    PrefsCheckBox(d, 2, "&Lines")->setChecked(true);
    Press(d, "&OK");
  }));
  EXPECT_EQ(Cursor().snapFlags, 0);
  ASSERT_EQ(Do(cmd::kSnapsOff), 1);
  EXPECT_EQ(Cursor().snapFlags, chosen | 256);

  // Snap Settings... while off, then Cancel: the snaps are back, not lost.
  ASSERT_EQ(Do(cmd::kSnapsOff), 1);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    Press(*d, "&Cancel");
  });
  Do(cmd::kSnapSettings);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Cursor().snapFlags, chosen | 256);
  EXPECT_EQ(Cursor().savedSnapFlags, 0);

  Restart();
  EXPECT_EQ(S().snapFlags, chosen);
  EXPECT_EQ(Cursor().snapFlags, chosen);
}

TEST_F(PrefsWindowTest, UndoAfterOkTakesBackTheSettingsTheModelAndTheColours) {
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    d.findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(1);
    d.findChild<QSlider*>("TrackBarModelRadius")->setValue(25);
    PrefsCheckBox(d, 1, "&Group extruded objects")->click();
    Press(d, "&OK");
  }));
  const UserSettings changed = S();
  EXPECT_FLOAT_EQ(M().snapRadius, 25.0f);
  EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), 1);
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  QAction* undo = window->findChild<QAction*>("MenuEditUndo");
  ASSERT_TRUE(undo && undo->isEnabled());
  EXPECT_EQ(undo->text(), "Undo Preferences");
  undo->trigger();
  EXPECT_EQ(S().units, 0);
  EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), 0);
  EXPECT_FLOAT_EQ(S().snapRadius, 8.0f);
  EXPECT_FLOAT_EQ(M().snapRadius, 8.0f);
  EXPECT_NE(S().options & 8, changed.options & 8);
  EXPECT_EQ(M().options & 8, S().options & 8);
}

TEST_F(PrefsWindowTest, HelpOpensTheTopicOfTheShownPage) {
  PrefsHelpTopics help;
  window->Preferences()->SetHelpService(&help);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    for (int page = 0; page < 5; ++page) {
      d.Pages()->setCurrentIndex(page);
      Press(d, "&Help");
    }
  }));
  EXPECT_EQ(help.topics, (std::vector<std::string>{
                             "technical/dialog-boxes/up-general-tab.htm", "technical/dialog-boxes/up-modelling-tab.htm",
                             "technical/dialog-boxes/up-snaps-tab.htm", "technical/dialog-boxes/up-links-tab.htm",
                             "technical/dialog-boxes/up-misc-tab.htm"}));
  window->Preferences()->SetHelpService(nullptr);
}

TEST_F(PrefsWindowTest, AZoneInTheNewBackgroundColourTakesTheBaseColour) {
  OpenSample("small_house");
  ASSERT_GE(M().GetZoneCount(), 2);
  // Zone 0 is drawn in black, zone 1 in the old base colour; the background
  // becomes black and the base colour light grey.
  S().canvasColour = 0x202020;
  M().SetZoneColour(0, 0x000000);
  M().SetZoneColour(1, S().defaultColour);
  const int32_t grey = 0xC0C0C0;
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    PickPanelColour(d, "&Background", QColor(0, 0, 0));
    PickPanelColour(d, "Bas&e", QColor(0xC0, 0xC0, 0xC0));
    Press(d, "&OK");
  }));
  EXPECT_EQ(S().canvasColour, 0x000000);
  EXPECT_EQ(S().defaultColour, grey);
  EXPECT_EQ(M().backgroundColour, 0x000000);
  EXPECT_EQ(M().GetZoneColour(0, 1), grey) << "the black zone stays visible";
  EXPECT_EQ(M().GetZoneColour(1, 1), grey) << "the old base colour follows the new one";
}

// The material lists' pop-up menu is the page's own: right-clicked again and
// again (and after a search has refilled the lists) it holds the search item
// once, in its own group, and the item opens the find dialog.
TEST_F(PrefsWindowTest, TheMaterialListsMenuHoldsTheSearchOnceAndItOpensFind) {
  ShowWindow(1000, 700);
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(2), 1);
  MaterialsPage& page = panel.Materials();
  QMenu* menu = page.Menu();
  ASSERT_NE(menu, nullptr);
  auto popUp = [&](QListWidget* list, QContextMenuEvent::Reason reason) {
    QWidget* target = reason == QContextMenuEvent::Mouse ? list->viewport() : static_cast<QWidget*>(list);
    QContextMenuEvent event(reason, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    QStringList items;
    for (QAction* a : menu->actions()) items << (a->isSeparator() ? QString("-") : a->text());
    menu->close();
    return items;
  };
  const QStringList expected{"&Apply to Selection", "-", "Select P&rimary Material", "Select A&lternate Material",
                             "-", "&Search for Material...", "-", "Material &Properties..."};
  for (int pass = 0; pass < 2; ++pass) {
    for (QListWidget* list : {page.Primary(), page.Alternate()}) {
      EXPECT_EQ(popUp(list, QContextMenuEvent::Mouse), expected) << pass;
      EXPECT_EQ(popUp(list, QContextMenuEvent::Keyboard), expected) << pass;
    }
    // A search refills the lists; the menu stays as it was.
    window->Find()->Open();
    window->Find()->Find(program.Library().GetName(0));
    window->Find()->Dialog()->close();
  }
  QAction* search = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == "MenuMaterialFind") search = a;
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isEnabled());
  search->trigger();
  EXPECT_TRUE(window->Find()->Dialog()->isVisible());
  window->Find()->Dialog()->close();
}

// Page Up and Page Down step the three length boxes (in the unit the combo
// shows) and the snap-angle box (Ctrl a tenth, Shift ten times, never below
// zero).
TEST_F(PrefsWindowTest, PageKeysStepTheLengthAndAngleBoxes) {
  S().snapAngle = float(20.0 * kPi / 180.0);
  const struct {
    const char* box;
    int unit;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* typed;  // the box's text before the key; null: as shown
    float millimetres;  // a length after the key, or
    const char* text;   // the angle's text after it
  } cases[] = {
      {"EditModelExtrusion", 0, Qt::Key_PageUp, Qt::NoModifier, nullptr, 2500.0f, nullptr},
      {"EditModelExtrusion", 0, Qt::Key_PageDown, Qt::NoModifier, nullptr, 2300.0f, nullptr},
      {"EditModelSample", 1, Qt::Key_PageUp, Qt::NoModifier, "0.3", 400.0f, nullptr},
      {"EditSnapGrid", 0, Qt::Key_PageUp, Qt::NoModifier, nullptr, 200.0f, nullptr},
      {"EditSnapAngle", 0, Qt::Key_PageUp, Qt::NoModifier, nullptr, 0.0f, "21.0\u00B0"},
      {"EditSnapAngle", 0, Qt::Key_PageUp, Qt::ControlModifier, nullptr, 0.0f, "20.1\u00B0"},
      {"EditSnapAngle", 0, Qt::Key_PageUp, Qt::ShiftModifier, nullptr, 0.0f, "30.0\u00B0"},
      {"EditSnapAngle", 0, Qt::Key_PageDown, Qt::NoModifier, "0.5", 0.0f, "0.0\u00B0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.unit) + " " + (c.typed ? c.typed : ""));
    ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
      d.findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(c.unit);
      auto* box = d.findChild<QLineEdit*>(c.box);
      if (c.typed) box->setText(c.typed);
      QTest::keyClick(box, c.key, c.modifiers);
      if (c.text) {
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
      } else {
        LengthUnits units;
        units.SetUnitMode(c.unit);
        EXPECT_NEAR(ParseLengthText(units, box->text().toStdString()), c.millimetres, 0.01f)
            << box->text().toStdString();
      }
    }));
  }
}

// The folder list's entries change through the program's open dialog, each
// with its own title and file type; Cancel leaves an entry; OK takes the
// folders and "Store as Default Settings..." writes them.
TEST_F(PrefsWindowTest, FolderEntriesAreChosenThroughTheOpenDialogAndStored) {
  std::vector<FileDialogRequest> asked;
  std::string answer;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return answer.empty() ? FileDialogAnswer{} : FileDialogAnswer{1, answer};
  });
  const struct {
    int tag;
    const char* title;
    const char* firstFilter;  // the start of the first filter's description
    int filterIndex;
    const char* picked;  // "" cancels
    const char* entry;   // the entry afterwards
  } cases[] = {
      {20, "Select Any File From Default Weather Data Directory...", "Weather Data Files", 1, "/data/climate/sydney.wea",
       "/data/climate"},
      {10, "Select Any File From Default Materials Export Directory...", "All Files", 1, "/data/export/a.mat",
       "/data/export"},
      {2, "Select Your Global Material Library...", "Material Library Files", 1, "/data/libs/mine.lib",
       "/data/libs/mine.lib"},
      {34, "Select the Main ORIELUX Executable...", "Executable Files", 2, "/opt/orielux/Orielux", "/opt/orielux"},
      {20, "Select Any File From Default Weather Data Directory...", "Weather Data Files", 1, "", "/data/climate"},
  };
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    auto* folders = d.findChild<QListWidget*>("ListBoxLocations");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.tag);
      int row = -1;
      for (int i = 0; i < folders->count(); ++i)
        if (folders->item(i)->data(Qt::UserRole).toInt() == c.tag) row = i;
      ASSERT_GE(row, 0);
      folders->setCurrentRow(row);
      const QString before = d.GetFolder(c.tag);
      answer = c.picked;
      asked.clear();
      Press(d, "&Modify...");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].title, c.title);
      EXPECT_EQ(asked[0].mode, kFileDialogOpen);
      EXPECT_EQ(asked[0].filterIndex, c.filterIndex);
      ASSERT_FALSE(asked[0].filters.empty());
      EXPECT_EQ(asked[0].filters[0].first.rfind(c.firstFilter, 0), 0u) << asked[0].filters[0].first;
      EXPECT_EQ(asked[0].filters.back().first.rfind("All Files", 0), 0u);
      if (c.tag != 2) {
        std::string folder = asked[0].folder;  // the folder itself, not its parent
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        EXPECT_EQ(folder, before.toStdString());
      }
      EXPECT_EQ(d.GetFolder(c.tag), c.entry);
    }
    boxes.answers = {kResultOk};
    Press(d, "&Store as Default Settings...");
  }));
  SetFileDialogFunction(nullptr);
  EXPECT_EQ(S().weatherDir, "/data/climate");
  EXPECT_EQ(S().exportMaterials, "/data/export");
  EXPECT_EQ(S().materialLibrary, "/data/libs/mine.lib");
  EXPECT_EQ(S().programFolder, "/opt/orielux");
  EXPECT_EQ(ReadSettingText("User_WeatherDir", ""), "/data/climate");
  EXPECT_EQ(ReadSettingText("User_ExportMaterials", ""), "/data/export");
  EXPECT_EQ(ReadSettingText("User_MaterialLibrary", ""), "/data/libs/mine.lib");
}

}  // namespace

// Undoing a Preferences step puts the window's snaps back with the
// settings: the editing cursor, the canvas's grid step and the snap boxes.
TEST_F(PrefsWindowTest, UndoingPreferencesGivesTheWindowItsOldSnapsBack) {
  ShowWindow(1000, 700);
  const float angle = Cursor().angleSnap;
  const float step = window->Canvas().canvas.view.snapStep;
  const QString angleText = window->Snaps()->angle->text();
  const int32_t flags = Cursor().snapFlags;
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    d.findChild<QLineEdit*>("EditSnapGrid")->setText("250");
    d.findChild<QLineEdit*>("EditSnapAngle")->setText("15");
    PrefsCheckBox(d, 2, "&Lines")->setChecked(!(flags & 256));
    Press(d, "&OK");
  }));
  ASSERT_NEAR(Cursor().angleSnap, 15.0 * kPi / 180.0, 1e-6);
  ASSERT_NE(Cursor().snapFlags, flags);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_FLOAT_EQ(Cursor().angleSnap, angle);
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, step);
  EXPECT_EQ(window->Snaps()->angle->text(), angleText);
  EXPECT_EQ(Cursor().snapFlags, flags);
}

// The snap radius track bar shows its pixels in the label and as a circle
// round the cursor picture; OK with cursor shapes switched off leaves the
// canvas with the plain arrow.
TEST_F(PrefsWindowTest, TheSnapRadiusIsDrawnAsACircleAndPlainCursorsGiveTheArrow) {
  ShowWindow(1000, 700);
  window->View()->setCursor(Qt::SizeAllCursor);
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    auto* bar = d.findChild<QSlider*>("TrackBarModelRadius");
    QWidget* picture = d.findChild<QWidget*>("ShapeModelRadius");
    ASSERT_TRUE(bar && picture);
    d.Pages()->setCurrentIndex(1);
    bar->setValue(20);
    QLabel* label = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().endsWith(" Pixels")) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "20 Pixels");
    const QImage image = picture->grab().toImage();
    const QPoint c = picture->rect().center();
    const QColor background = picture->palette().base().color();
    auto drawnNear = [&](QPoint at) {
      for (int dx = -1; dx <= 1; ++dx)
        if (image.pixelColor(at + QPoint(dx, 0)) != background) return true;
      return false;
    };
    EXPECT_TRUE(drawnNear(c + QPoint(20, 0))) << "the circle at 20 pixels";
    EXPECT_FALSE(drawnNear(c + QPoint(25, 0)));
    EXPECT_FALSE(drawnNear(c + QPoint(14, 0)));
    bar->setValue(10);
    const QImage smaller = picture->grab().toImage();
    EXPECT_NE(smaller.pixelColor(c + QPoint(10, 0)), background);
    EXPECT_EQ(smaller.pixelColor(c + QPoint(20, 0)), background);
    PrefsCheckBox(d, 0, "&Display interactive cursor shapes")->setChecked(false);
    Press(d, "&OK");
  }));
  EXPECT_EQ(window->View()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FLOAT_EQ(M().snapRadius, 10.0f);
}

namespace {

// The canvas draws its grid and axes, its cursor and the nodes in the
// user's colours: after OK, after undoing it, and from the stored defaults
// when the program starts again.
TEST_F(PrefsWindowTest, TheGridAndCursorColoursReachTheCanvasAndComeBackAfterARestart) {
  ShowWindow(1000, 700);
  Canvas3DClass& canvas = window->Canvas().canvas;
  EXPECT_EQ(canvas.gridColour, TColor(0x808080)) << "the default grid colour";
  EXPECT_EQ(canvas.cursorColour, TColor(0x0000FF)) << "the default cursor colour";
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    PickPanelColour(d, "&Grid", QColor(0x00, 0xFF, 0x00));
    PickPanelColour(d, "C&ursor/Nodes", QColor(0x10, 0x20, 0x30));
    Press(d, "&OK");
  }));
  EXPECT_EQ(M().gridColour, 0x00FF00);
  EXPECT_EQ(canvas.gridColour, TColor(0x00FF00));
  EXPECT_EQ(canvas.cursorColour, TColor(0x302010));  // 0x00BBGGRR

  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(canvas.gridColour, TColor(0x808080)) << "undone";
  EXPECT_EQ(canvas.cursorColour, TColor(0x0000FF)) << "undone";

  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    PickPanelColour(d, "&Grid", QColor(0x40, 0x50, 0x60));
    PickPanelColour(d, "C&ursor/Nodes", QColor(0xFF, 0x00, 0xFF));
    boxes.answers = {kResultOk};
    Press(d, "&Store as Default Settings...");
  }));
  EXPECT_EQ(ReadSettingText("User_GridColor", ""), "605040");
  EXPECT_EQ(ReadSettingText("User_CursorColor", ""), "ff00ff");
  Restart();
  EXPECT_EQ(window->Canvas().canvas.gridColour, TColor(0x605040));
  EXPECT_EQ(window->Canvas().canvas.cursorColour, TColor(0xFF00FF));
}

// The shadow display's options word is one of the settings: undoing a
// Preferences step gives the shadow display the word it had then, and a new
// model starts with the stored one; the Shadow Options menu shows it.
TEST_F(PrefsWindowTest, UndoAndANewModelGiveTheShadowDisplayTheSettingsOptions) {
  QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  auto toggle = [&](const char* caption) {
    for (QAction* a : options->actions())
      if (a->text() == caption) return a->trigger();
    ADD_FAILURE() << caption;
  };
  auto checked = [&](const char* caption) {
    Q_EMIT options->aboutToShow();
    for (QAction* a : options->actions())
      if (a->text() == caption) return a->isChecked();
    return false;
  };
  ShadowSettings& shadows = TheShadowSettings();
  shadows.displayFlags = 0;
  S().shadowOptions = 0;
  toggle("Show All Shadows as &Outlines");
  ASSERT_EQ(S().shadowOptions, kShadeOutlines);
  // OK keeps the options of the moment in the undo step.
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) { Press(d, "&OK"); }));
  toggle("Show Outlines on &Ground");
  ASSERT_EQ(shadows.displayFlags, kShadeOutlines | kShadeGroundOutlines);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(shadows.displayFlags, kShadeOutlines);
  EXPECT_FALSE(checked("Show Outlines on &Ground"));
  EXPECT_TRUE(checked("Show All Shadows as &Outlines"));

  // Stored as the default, then changed: a new model starts with the stored.
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    boxes.answers = {kResultOk};
    Press(d, "&Store as Default Settings...");
  }));
  EXPECT_EQ(ReadSettingText("User_Shadows", ""), "1");
  toggle("Show All Shadows as &Outlines");
  toggle("Show Building &Footprints in Plan");
  ASSERT_EQ(shadows.displayFlags, kShadeFootprints);
  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_EQ(shadows.displayFlags, kShadeOutlines);
  EXPECT_TRUE(checked("Show All Shadows as &Outlines"));
  EXPECT_FALSE(checked("Show Building &Footprints in Plan"));
}

}  // namespace

namespace {

// The model-settings defaults ("&Set as Default": the site, the date and
// time, the grid) are read with the other settings for every new model, so
// File > New leaves the site and grid of the model before.
TEST_F(PrefsWindowTest, ANewModelStartsFromTheStoredSiteDateAndGrid) {
  const SunPositionClass saved = SunPosition;
  ASSERT_TRUE(WriteSetting(orielux_settings::kLocation, "0.898845 -0.001745 0.000000 0.000000 1"));
  ASSERT_TRUE(WriteSetting(orielux_settings::kDateTime, "9.500000 100 0"));
  ASSERT_TRUE(WriteSetting(orielux_settings::kGridSettings, "500 500 -1000 -1000 0 9000 9000 3000 0"));
  // The model before had a site, a day and a grid of its own.
  SunPosition.SetLocation(-0.6f, 2.6f, 2.6f);
  SunPosition.SetDayAndHour(200, 15.0f);
  M().terrainClass = 3;
  window->Canvas().canvas.view.gridStep.x = 1000.0f;
  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_NEAR(SunPosition.latitude, 0.898845, 1e-6);
  EXPECT_NEAR(SunPosition.longitude, -0.001745, 1e-6);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  EXPECT_FLOAT_EQ(SunPosition.hour, 9.5f);
  EXPECT_EQ(M().terrainClass, 1);
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.gridStep.x, 500.0f);
  SunPosition = saved;
}

// A stored default written in part by hand (only the latitude and
// longitude, only the hour, only the grid's steps) sets the fields it holds;
// the fields it leaves out keep what the model before had.
TEST_F(PrefsWindowTest, AStoredDefaultGivenInPartSetsItsFieldsAndKeepsTheRest) {
  const SunPositionClass saved = SunPosition;
  ASSERT_TRUE(WriteSetting(orielux_settings::kLocation, "-0.5934 2.6"));  // 34.0 S, 149.0 E
  ASSERT_TRUE(WriteSetting(orielux_settings::kDateTime, "14.5"));
  ASSERT_TRUE(WriteSetting(orielux_settings::kGridSettings, "250 500"));
  SunPosition.SetLocation(0.9f, 0.1f, 2.618f);  // a zone meridian of 150 degrees east
  SunPosition.SetNorthAngle(0.3f, -1);
  SunPosition.SetDayAndHour(200, 9.0f);
  M().terrainClass = 3;
  Draw3DClass& canvas = window->Canvas().canvas;
  canvas.view.gridStep.x = 1000.0f;
  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_NEAR(SunPosition.latitude, -0.5934, 1e-6);
  EXPECT_NEAR(SunPosition.longitude, 2.6, 1e-6);
  EXPECT_NEAR(SunPosition.meridian, 2.618, 1e-6) << "no meridian given: the site's";
  EXPECT_NEAR(SunPosition.northAngle, 0.0, 1e-6) << "a new model faces true north unless the stored site turns it";
  EXPECT_EQ(M().terrainClass, 3);
  EXPECT_FLOAT_EQ(SunPosition.hour, 14.5f);
  EXPECT_EQ(SunPosition.dayOfYear, 200) << "no day given: the day before";
  EXPECT_FLOAT_EQ(canvas.view.gridStep.x, 250.0f);
  SunPosition = saved;
}

}  // namespace

namespace {

// Every value the preferences store, as the program reads it when it
// starts: without any stored value the defaults; with stored values (in
// their written formats) each one in the part of the window that uses it.
TEST_F(PrefsWindowTest, EveryStoredValueReachesTheWindowWhenTheProgramStartsAgain) {
  // No stored value at all: the defaults.
  ShowWindow(1000, 700);
  EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), 0) << "millimetres";
  EXPECT_FLOAT_EQ(M().defaultExtrusion, 2400.0f);
  EXPECT_FLOAT_EQ(M().sampleSpacing, 250.0f);
  EXPECT_FLOAT_EQ(M().snapRadius, 8.0f);
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, 100.0f);
  EXPECT_NEAR(Cursor().angleSnap, 0.5 * kPi / 180.0, 1e-7) << "half a degree";
  EXPECT_EQ(Cursor().snapFlags, 245);
  EXPECT_EQ(M().highlightWidth, 3);
  EXPECT_EQ(M().backgroundColour, 0x000000);
  EXPECT_EQ(M().shadowColour, 0x444444);
  EXPECT_EQ(S().currency, "$");

  const std::pair<const char*, const char*> stored[] = {
      {"User_Currency", "EUR"},          {"User_Snap", "99"},
      {"User_Settings", "4363"},         {"User_DontAsk", "3"},
      {"User_Units", "1"},               {"User_Sketch", "9"},
      {"User_DefHeight", "3000.00000"},  {"User_DefTolerance", "12.00000"},
      {"User_DefSample", "500.00000"},   {"User_SelectPen", "0"},
      {"User_SnapAngle", "0.26180"},     {"User_SnapGrid", "250.00000"},
      {"User_Shadows", "129"},           {"User_RandomPts", "1"},
      {"User_CanvasColor", "102030"},    {"User_SunPatchColor", "203040"},
      {"User_ShadowColor", "304050"},    {"User_GridColor", "405060"},
      {"User_CursorColor", "506070"},    {"User_DefaultColor", "607080"},
      {"User_SelectedColor", "708090"},  {"User_InvalidColor", "8090a0"},
  };
  for (const auto& [name, text] : stored) ASSERT_TRUE(WriteSettingString(name, text)) << name;
  Restart();
  const Canvas3DClass& canvas = window->Canvas().canvas;
  EXPECT_EQ(S().currency, "EUR");
  EXPECT_EQ(Cursor().snapFlags, 99);
  EXPECT_TRUE(canvas.snapToGrid);
  EXPECT_EQ(M().options & (8 | 256), 8 | 256) << "group extruded, adjust orthographically";
  EXPECT_EQ(S().dontAsk, 3);
  EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), 1);
  EXPECT_EQ(M().sketchMode, 5) << "limited to 0..5";
  EXPECT_FLOAT_EQ(M().defaultExtrusion, 3000.0f);
  EXPECT_FLOAT_EQ(M().snapRadius, 12.0f);
  EXPECT_FLOAT_EQ(M().sampleSpacing, 500.0f);
  EXPECT_EQ(S().highlightStyle, 1) << "below 2: By Color";
  EXPECT_EQ(M().highlightWidth, 3) << "the pen is at least 3 wide";
  EXPECT_NEAR(Cursor().angleSnap, 0.2618, 1e-5);
  EXPECT_EQ(window->Snaps()->angle->text(), QString::fromUtf8("15.0\u00B0"));
  EXPECT_FLOAT_EQ(canvas.view.snapStep, 250.0f);
  EXPECT_EQ(TheShadowSettings().displayFlags, kShadeOutlines | kShadeFootprints);
  EXPECT_EQ(S().randomPoints, 1);
  EXPECT_EQ(M().backgroundColour, 0x102030);
  EXPECT_EQ(M().sunPatchColour, 0x203040);
  EXPECT_EQ(M().shadowColour, 0x304050);
  EXPECT_EQ(M().gridColour, 0x405060);
  EXPECT_EQ(canvas.gridColour, TColor(0x405060));
  EXPECT_EQ(canvas.cursorColour, TColor(0x506070));
  EXPECT_EQ(M().baseColour, 0x607080);
  EXPECT_EQ(M().highlightColour, 0x708090);
  EXPECT_EQ(M().errorColour, 0x8090A0);
}

}  // namespace

// A sketch accuracy of 5 and a highlight style of 7 stored in the settings
// are beyond the dialog's lists (Low..Best, By Color..Fat Line): the lists
// show their last entries, and OK untouched keeps the stored values (the
// finer sketch, the 7-pixel pen) instead of writing Best and Fat Line over
// them. An entry the user chooses is written.
TEST_F(PrefsWindowTest, OkUntouchedKeepsASketchAccuracyAndHighlightBeyondTheLists) {
  ASSERT_TRUE(WriteSettingString("User_Sketch", "5"));
  ASSERT_TRUE(WriteSettingString("User_SelectPen", "7"));
  Restart();
  ASSERT_EQ(M().sketchMode, 5);
  ASSERT_EQ(S().highlightStyle, 7);
  ASSERT_EQ(M().highlightWidth, 7);
  auto lists = [](PreferencesDialog& d) {
    std::pair<QComboBox*, QComboBox*> found{nullptr, nullptr};
    for (QComboBox* c : d.findChildren<QComboBox*>()) {
      if (c->count() == 4 && c->itemText(0) == "Low") found.first = c;
      if (c->count() == 4 && c->itemText(0) == "By Color") found.second = c;
    }
    return found;
  };
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    const auto [sketch, highlight] = lists(d);
    ASSERT_TRUE(sketch && highlight);
    EXPECT_EQ(sketch->currentText(), "Best");
    EXPECT_EQ(highlight->currentText(), "Fat Line");
    Press(d, "&OK");
  }));
  EXPECT_EQ(M().sketchMode, 5);
  EXPECT_EQ(S().sketch, 5);
  EXPECT_EQ(S().highlightStyle, 7);
  EXPECT_EQ(M().highlightWidth, 7);

  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    const auto [sketch, highlight] = lists(d);
    ASSERT_TRUE(sketch && highlight);
    sketch->setCurrentIndex(1);     // Medium
    highlight->setCurrentIndex(0);  // By Color
    Press(d, "&OK");
  }));
  EXPECT_EQ(M().sketchMode, 1);
  EXPECT_EQ(S().highlightStyle, 1);
  EXPECT_EQ(M().highlightWidth, 3);
}

// The option words are the open model's: a model file brings its own (the
// box room's sets "fix alternate materials"), and Edit > No Linking switches
// a bit of it. The dialog shows the model's bits, and OK untouched leaves
// both words as they were.
TEST_F(PrefsWindowTest, OkUntouchedKeepsTheOpenModelsOptionWords) {
  OpenSample("box_room");
  ASSERT_EQ(Do(cmd::kNoLinking), 1);
  const int32_t options = M().options, options2 = M().options2;
  ASSERT_NE(options & 64, 0) << "No Linking is on";
  ASSERT_NE(options, S().options) << "the model's word differs from the stored defaults";
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    QCheckBox* fix = PrefsCheckBox(d, 3, "&Automatically fix alternate materials for adjacent surfaces");
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->isChecked(), (options & 32768) != 0);
    Press(d, "&OK");
  }));
  EXPECT_EQ(M().options, options);
  EXPECT_EQ(M().options2, options2);
  EXPECT_EQ(M().options & 64, 64) << "No Linking stays on";
}

namespace {

// The folder list shows each label 2 pixels in and every path in one column,
// 25 + 2 pixels beyond the widest label ("Material Export Directory"), with
// "Location:" over that column: between a shorter label and the column the
// line is blank, and each path's ink starts at the column.
TEST_F(PrefsWindowTest, TheFolderListLinesItsPathsUpInOneColumn) {
  ASSERT_TRUE(FromMenu([&](PreferencesDialog& d) {
    auto* folders = d.findChild<QListWidget*>("ListBoxLocations");
    ASSERT_NE(folders, nullptr);
    auto* tabs = d.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    folders->clearSelection();
    folders->setCurrentRow(-1);
    const QFontMetrics metrics(folders->font());
    const int column = metrics.horizontalAdvance("Material Export Directory") + 27;
    const QImage image = folders->viewport()->grab().toImage();
    const QRgb blank = image.pixel(image.width() - 2, image.height() - 2);
    auto inkIn = [&](const QRect& r, int left, int right) {
      for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
        for (int y = r.top(); y <= r.bottom() && y < image.height(); ++y)
          if (image.pixel(x, y) != blank) return true;
      return false;
    };
    ASSERT_EQ(folders->count(), 5);
    for (int i = 0; i < folders->count(); ++i) {
      const QRect r = folders->visualItemRect(folders->item(i));
      const QString label = folders->item(i)->text().section(':', 0, 0);
      SCOPED_TRACE(label.toStdString());
      ASSERT_FALSE(d.GetFolder(folders->item(i)->data(Qt::UserRole).toInt()).isEmpty());
      EXPECT_TRUE(inkIn(r, 0, 2 + metrics.horizontalAdvance(label) + 2)) << "the label";
      EXPECT_FALSE(inkIn(r, 2 + metrics.horizontalAdvance(label) + 4, column - 1)) << "blank up to the column";
      EXPECT_TRUE(inkIn(r, column, column + metrics.horizontalAdvance("/") + 3)) << "the path at the column";
    }
    QLabel* location = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text() == "Location:") location = l;
    ASSERT_NE(location, nullptr);
    const int labelInk = location->mapTo(&d, QPoint(location->indent(), 0)).x();
    EXPECT_NEAR(labelInk, folders->viewport()->mapTo(&d, QPoint(column, 0)).x(), 3);
  }));
}

}  // namespace
