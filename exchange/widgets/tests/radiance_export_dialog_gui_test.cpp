// The Radiance export options: the controls' enabling rules, what is read
// back from them and the defaults stored in the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "exchange/widgets/radiance_export_dialog.h"

using namespace olx::app;

TEST(RadianceExportDialogTest, OptionsFollowTheirRulesAndAreStored) {
  RadianceExportSettings settings;
  settings.skyType = 9;  // off the list: overcast
  RadianceExportDialog d(settings, false, nullptr);
  EXPECT_EQ(d.List("ComboBoxRadSky")->currentIndex(), 5);
  EXPECT_TRUE(d.Box(kRadCurrentView)->isChecked());  // no camera: the current view
  // The design sky depends on two lists. With the sky unchanged, the image entry 2 disables it and
  // entry 1 enables it again.
  d.List("ComboBoxRadImage")->setCurrentIndex(2);
  EXPECT_FALSE(d.Box(kRadDesignSky)->isEnabled());
  d.List("ComboBoxRadImage")->setCurrentIndex(1);
  EXPECT_TRUE(d.Box(kRadDesignSky)->isEnabled());
  // The first sky entry disables the design sky although the image entry still allows it, so both
  // conditions must hold. The sun angles go with it.
  d.List("ComboBoxRadSky")->setCurrentIndex(0);
  EXPECT_FALSE(d.Box(kRadDesignSky)->isEnabled());
  EXPECT_FALSE(d.Box(kRadSunAngles)->isEnabled());
  // setChecked emits toggled but not clicked, so the rules are applied by an explicit call instead
  // of relying on a signal.
  d.Box(kRadRunFile)->setChecked(false);
  d.UpdateEnabling();
  EXPECT_FALSE(d.findChild<QLineEdit*>("EditRadX")->isEnabled());
  // A disabled edit still accepts text set by code. "wide" is no number, so StoreControls keeps
  // the width of 640 instead of storing zero.
  d.findChild<QLineEdit*>("EditRadX")->setText("wide");
  d.StoreControls();
  EXPECT_EQ(settings.imageWidth, 640);
  EXPECT_EQ(settings.skyType, 0);
  // The image choice has no field of its own: it is packed into the flags and read back from them.
  EXPECT_EQ(RadianceImageItem(settings.flags), 1);
  std::vector<std::string> confirmed;
  // The messages are collected in a list, so a second confirmation would fail the comparison too.
  d.confirm = [&confirmed](const std::string& text) { confirmed.push_back(text); };
  EXPECT_EQ(d.SaveDefaults(), 1);
  EXPECT_EQ(confirmed, std::vector<std::string>{"Current RADIANCE setting successfully saved as default startup values."});
  RadianceExportSettings back;
  // The controls have not changed since StoreControls, so the parsed default must equal the
  // settings in every compared field.
  ASSERT_TRUE(ParseRadianceData(ReadSetting(orielux_settings::kRadianceData), back));
  EXPECT_EQ(back, settings);
}

TEST(RadianceExportDialogTest, HelpAndTheSkyDateShowOnceTheProgramGivesThem) {
  RadianceExportSettings settings;
  RadianceExportDialog d(settings, false, nullptr);
  // isVisible is true only when the parents are shown as well. Without this call the checks for
  // hidden buttons would pass for the wrong reason and the later ones would fail.
  d.show();
  EXPECT_FALSE(d.HelpButton()->isVisible());
  EXPECT_FALSE(d.SkyDateButton()->isVisible());
  std::vector<std::string> topics;
  int dated = 0;
  // Both callbacks are given after the dialog is shown, so the buttons have to appear in a dialog
  // that is already open.
  d.SetHelp([&topics](const std::string& topic) { topics.push_back(topic); });
  d.SetSkyDate([&dated] { ++dated; });
  EXPECT_TRUE(d.HelpButton()->isVisible());
  EXPECT_EQ(d.SkyDateButton()->text(), "...");
  d.HelpButton()->click();
  d.SkyDateButton()->click();
  EXPECT_EQ(topics, std::vector<std::string>{"technical/dialog-boxes/export-radiance.htm"});
  EXPECT_EQ(dated, 1);
}

TEST(RadianceExportDialogTest, EveryListHasItsWholeLabel) {
  RadianceExportSettings settings;
  RadianceExportDialog d(settings, false, nullptr);
  // Showing the dialog makes the layout run; before that the label widths compared at the end
  // would mean nothing.
  d.show();
  const QFormLayout* form = d.findChild<QFormLayout*>();
  ASSERT_NE(form, nullptr);
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"ComboBoxRadSky", "Sky:"},          {"ComboBoxRadLights", "Lights:"},   {"ComboBoxRadView", "View:"},
      {"ComboBoxRadImage", "Image:"},      {"ComboBoxRadVariability", "Variability:"},
      {"ComboBoxRadDetail", "Detail:"},    {"ComboBoxRadQuality", "Quality:"}, {"ComboBoxRadIndirect", "Indirect:"},
      {"ComboBoxRadAction", "Action:"}};
  for (const auto& [name, label] : rows) {
    QWidget* field = d.List(name);
    ASSERT_NE(field, nullptr) << name;
    // The sky's list shares its row with the date button.
    QWidget* shown = form->labelForField(field);
    // labelForField finds only widgets placed directly in the form. For a list inside a nested
    // layout, the rows are searched for the field layout that contains it (indexOf gives -1
    // otherwise), and that row's label is taken.
    if (!shown && field->parentWidget()) {
      for (int r = 0; r < form->rowCount(); ++r)
        if (QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole); item && item->layout() &&
                                                                         item->layout()->indexOf(field) >= 0)
          shown = form->itemAt(r, QFormLayout::LabelRole)->widget();
    }
    // The cast passes null through, so a list without any label is caught by the assertion below,
    // which names it.
    const QLabel* text = qobject_cast<const QLabel*>(shown);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->text().toStdString(), label);
    // The whole text fits the label as laid out.
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text())) << label;
  }
}
