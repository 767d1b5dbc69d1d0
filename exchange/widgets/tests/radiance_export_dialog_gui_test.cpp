// The Radiance export options: the controls' enabling rules, what is read
// back from them and the defaults stored in the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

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
  d.List("ComboBoxRadImage")->setCurrentIndex(2);
  EXPECT_FALSE(d.Box(kRadDesignSky)->isEnabled());
  d.List("ComboBoxRadImage")->setCurrentIndex(1);
  EXPECT_TRUE(d.Box(kRadDesignSky)->isEnabled());
  d.List("ComboBoxRadSky")->setCurrentIndex(0);
  EXPECT_FALSE(d.Box(kRadDesignSky)->isEnabled());
  EXPECT_FALSE(d.Box(kRadSunAngles)->isEnabled());
  d.Box(kRadRunFile)->setChecked(false);
  d.UpdateEnabling();
  EXPECT_FALSE(d.findChild<QLineEdit*>("EditRadX")->isEnabled());
  d.findChild<QLineEdit*>("EditRadX")->setText("wide");
  d.StoreControls();
  EXPECT_EQ(settings.imageWidth, 640);
  EXPECT_EQ(settings.skyType, 0);
  EXPECT_EQ(RadianceImageItem(settings.flags), 1);
  EXPECT_EQ(d.SaveDefaults(), 1);
  RadianceExportSettings back;
  ASSERT_TRUE(ParseRadianceData(ReadSetting(orielux_settings::kRadianceData), back));
  EXPECT_EQ(back, settings);
}
