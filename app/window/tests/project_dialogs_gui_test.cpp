// The project information through its command in the real main window, the
// Part L options' enabling and storing, the NatHERS options and defaults, and
// the import-scale question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/import_scale_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/model_settings_commands.h"
#include "app/window/project_dialogs.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Drives the project dialogs over a loaded sample house and checks what each leaves behind in the
// model, the caller's choices or the stored settings. Some tests go through a command: the
// function handed to WithDialog works the open dialog and has to close it, and WithDialog returns
// the dialog's result. Others build the dialog directly on a local choices struct, which is
// compared after StoreControls. Message boxes are collected in boxes.shown, so a test that
// examines them clears the list first.
struct ProjectWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenSample("small_house");
  }
};

// Every label, check box and button of the dialog at least as large as its
// text asks, and inside the dialog.
void ExpectWhole(QDialog& d, const std::string& what) {
  // Pending layout and resize events have to run first, or the sizes measured below would be those
  // from before the dialog was shown or resized.
  QApplication::processEvents();
  for (QWidget* w : d.findChildren<QWidget*>()) {
    // Hidden widgets are passed over, since the user cannot see them cut off.
    if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)))
      continue;
    // The text only names the widget in a failure message; QAbstractButton covers both check boxes
    // and push buttons.
    const QString text = qobject_cast<QLabel*>(w)           ? qobject_cast<QLabel*>(w)->text()
                         : qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                             : QString();
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what << ": " << text.toStdString();
    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << what << ": " << text.toStdString();
    // A widget's own position is relative to its parent, which may be a nested container, so it is
    // mapped to the dialog before the two rectangles are compared.
    const QRect inside(w->mapTo(&d, QPoint(0, 0)), w->size());
    EXPECT_TRUE(d.rect().contains(inside)) << what << ": " << text.toStdString();
  }
  // A picture is saved only when the environment variable names a folder; the checks do not depend
  // on it.
  if (const char* folder = std::getenv("ORIELUX_SHOTS")) d.grab().save(QString(folder) + "/project-info-" + QString::fromStdString(what) + ".png");
}

}  // namespace

TEST_F(ProjectWindowTest, ProjectInformationMarksTheModelChangedOnlyWhenEdited) {
  ProjectInfo& info = files.Project().contents.project;
  Model3DClass& m = program.Model();
  // Start from an unmodified model, so that a flag of 1 further down can only come from the
  // dialog.
  m.SetModified(0);
  WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) { d.accept(); });
  EXPECT_EQ(m.modified, 0);

  WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
    QComboBox* type = d.findChild<QComboBox*>("ComboBoxBuildingType");
    type->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    Q_EMIT type->activated(2);
    d.accept();
  });
  EXPECT_EQ(m.modified, 1);
  EXPECT_EQ(m.buildingType, 2);

  m.SetModified(0);
  WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
    QLineEdit* name = d.findChild<QLineEdit*>("EditJobName");
    QTest::keyClicks(name, "Harbour House");
    d.findChild<QCheckBox*>("CheckBoxShow")->setChecked(true);
    QTest::mouseClick(d.findChild<QPushButton*>("ButtonClose"), Qt::LeftButton);
  });
  EXPECT_EQ(m.modified, 1);
  // keyClicks types into whatever the field already holds, so the name is searched for rather than
  // compared whole.
  EXPECT_NE(info.jobName.find("Harbour House"), std::string::npos);
  EXPECT_TRUE(m.IsOptionSet(kOptionShowProjectInfo));
}

TEST_F(ProjectWindowTest, PartLKeepsADisabledChoiceAndStoresItsOptions) {
  ProjectInfo info;
  info.description = "Run 1";
  PartLChoices choices;
  choices.options = kPartLDomestic | kPartLTargetU;
  PartLDialog d(info, program.Model(), choices, window.get());
  d.LoadControls();
  EXPECT_EQ(d.findChild<QLineEdit*>("EditJobDescription")->text(), "Run 1");
  EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxFuel")->currentText(), "Mains Natural Gas");
  EXPECT_EQ(d.findChild<QLineEdit*>("EditSedbuk")->text(), "78.0");
  QCheckBox* adl1 = d.Option(kPartLDomestic);
  // Click near the left edge, on the box itself: the middle of a wide check box can lie beyond its
  // label, where a click does not toggle it.
  QTest::mouseClick(adl1, Qt::LeftButton, {}, QPoint(4, adl1->height() / 2));
  EXPECT_FALSE(adl1->isChecked());
  EXPECT_FALSE(d.Option(kPartLTargetU)->isEnabled());
  EXPECT_TRUE(d.Option(kPartLTargetU)->isChecked());
  EXPECT_FALSE(d.Option(kPartLNotional)->isEnabled());
  d.findChild<QLineEdit*>("EditSedbuk")->setText("91.5");
  d.findChild<QLineEdit*>("EditJobDescription")->setText("Run 2");
  d.StoreControls();
  // Disabling an option does not clear it: the click removed only kPartLDomestic from the two
  // starting bits, and the greyed but still ticked kPartLTargetU is stored.
  EXPECT_EQ(choices.options, kPartLTargetU);
  EXPECT_FLOAT_EQ(choices.sedbuk, 91.5f);
  EXPECT_EQ(info.description, "Run 2");
}

TEST_F(ProjectWindowTest, NatHersChoicesReachTheExportAndTheDefaults) {
  NatHersChoices choices = ReadNatHersDefaults();
  NatHersDialog d(choices, window.get());
  EXPECT_EQ(d.Climate()->currentText(), "13. Perth");
  // The list counts from 0 and the zones from 1, so index 20 is zone 21, just as zone 13 stands at
  // index 12.
  d.Climate()->setCurrentIndex(20);
  d.Question(3)->setChecked(true);
  d.findChild<QCheckBox*>("CheckBoxDescription")->setChecked(true);
  EXPECT_EQ(d.SaveDefaults(), 1);
  EXPECT_EQ(choices.zone, 13);  // saving defaults alone does not choose
  d.StoreControls();
  EXPECT_EQ(choices.zone, 21);
  EXPECT_EQ(choices.description, 1);
  // Each question is one bit, numbered from 0: question 3 alone gives 1 << 3 = 8.
  EXPECT_EQ(choices.answers, 8);
  // The setting holds the zone, the description flag and the answer bits, separated by spaces.
  EXPECT_EQ(ReadSetting(orielux_settings::kNatData), "21 1 8");
  EXPECT_EQ(ReadNatHersDefaults().zone, 21);
}

TEST_F(ProjectWindowTest, TheImportScaleTakesAUnitAndRefusesZero) {
  EXPECT_EQ(WithDialog<ImportScaleDialog>(cmd::kImportScale, 0,
                                          [](ImportScaleDialog& d) {
                                            d.Units()->setCurrentIndex(4);  // Feet
                                            // The scale is in millimetres per unit, and a foot is
                                            // 304.8 mm.
                                            EXPECT_EQ(d.ScaleEdit()->text(), "304.8");
                                            d.Choose(6);
                                          }),
            6);
  EXPECT_FLOAT_EQ(window->ModelSettings().ImportScale(), 304.8f);

  boxes.shown.clear();
  // With -1 as the parameter the dialog comes up without its Open button; with a scale of 0,
  // Choose shows one message, puts 1.000 back in the field and leaves the dialog open.
  EXPECT_EQ(WithDialog<ImportScaleDialog>(cmd::kImportScale, -1,
                                          [this](ImportScaleDialog& d) {
                                            EXPECT_FALSE(d.findChild<QPushButton*>("ButtonOpen")->isVisible());
                                            d.ScaleEdit()->setText("0");
                                            d.Choose(6);
                                            EXPECT_TRUE(d.isVisible());
                                            EXPECT_EQ(d.ScaleEdit()->text(), "1.000");
                                            ASSERT_EQ(boxes.shown.size(), 1u);
                                            // The refused choice did not close the dialog, so it
                                            // is cancelled here, which gives the result 2.
                                            d.reject();
                                          }),
            2);
  // The cancelled dialog leaves the scale from the first round in place, not the 1.000 that was in
  // its field.
  EXPECT_FLOAT_EQ(window->ModelSettings().ImportScale(), 304.8f);
}

TEST_F(ProjectWindowTest, TheProjectInformationDialogShowsItsLabelsWhole) {
  WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
    ExpectWhole(d, "opened");
    // The smallest size the dialog allows is where labels are most likely to be cut off;
    // ExpectWhole lets the new layout settle before measuring.
    d.resize(d.minimumSize());
    ExpectWhole(d, "smallest");
    d.accept();
  });
}

// The NatHERS options that File > Export asks: "Save as Default" tells the
// user the defaults were saved.
TEST_F(ProjectWindowTest, NatHersSaveAsDefaultConfirmsIt) {
  const std::string path = olx::testing::TestFolder() + "/house";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    // The export type is found by its label, not by a fixed position. The answer counts filters
    // from 1, hence i + 1; with no match an empty answer is returned.
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].first.find("CheNATH") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool seen = false;
  // Set up before the command runs, because the dialog appears in the course of Do and has to be
  // worked and closed from there.
  WhenShown<NatHersDialog>([&seen](NatHersDialog* d) {
    seen = true;
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "&Save as Default") b->click();
    // Cancelling after the click shows that the confirmation comes from the button itself and does
    // not need the options to be accepted.
    d->reject();
  });
  boxes.shown.clear();
  Do(cmd::kExport);
  // The replacement refers to the local path, so it must be removed before this test returns.
  SetFileDialogFunction(nullptr);
  EXPECT_TRUE(seen);
  // Comparing the whole list also proves that no other message box was shown.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Current NatHERS setting successfully saved as default startup values."});
}
