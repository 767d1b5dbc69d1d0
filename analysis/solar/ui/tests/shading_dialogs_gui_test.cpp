/*
 * Checks three shading settings dialogs by the same route: each is built from a struct of values,
 * its child widgets are found by object name and driven as a user would, and Values() is read
 * back. Nothing shows or runs the dialogs, so the edits and key presses act on hidden widgets. The
 * expected results pin the ranges, the list texts and the fields that must pass through untouched.
 */
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/solar/ui/tests/support/dialog_child.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {


TEST(SubdivisionDialog, ShowsAndReturnsTheSettingsKeepingOtherBits) {
  LengthUnits mm;
  SubdivisionSettings s;
  s.sizeX = 1200.0f;
  s.offset = 50.0f;
  // The 64 is a bit that neither check box below stands for. It must come back beside the trim bit
  // after the boxes are swapped, so Values() may not build the flags from the boxes alone.
  s.flags = kSubdivideInside | 64;
  SubdivisionDialog d(s, mm);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Surface Subdivision");
  EXPECT_TRUE(Child<QCheckBox>(&d, "CheckBoxSubdivideInside")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(&d, "CheckBoxSubdivideTrim")->isChecked());
  Child<QLineEdit>(&d, "EditSubdivideY")->setText("2*750");  // expressions are read
  Child<QCheckBox>(&d, "CheckBoxSubdivideInside")->setChecked(false);
  Child<QCheckBox>(&d, "CheckBoxSubdivideTrim")->setChecked(true);
  QLineEdit* x = Child<QLineEdit>(&d, "EditSubdivideX");
  QTest::keyClick(x, Qt::Key_PageUp);
  const SubdivisionSettings v = d.Values();
  EXPECT_GT(v.sizeX, 1200.0f);
  EXPECT_FLOAT_EQ(v.sizeY, 1500.0f);
  EXPECT_FLOAT_EQ(v.offset, 50.0f);
  EXPECT_EQ(v.flags, kSubdivideTrim | 64);
}

TEST(AdjacencyDialog, NoneShowsAndAlternateMaterialDisablesTheTolerance) {
  LengthUnits mm;
  AdjacencyValues a;
  a.spacing = 250.0f;
  a.tolerance = 5.0f;
  a.accuracyItem = kAccuracyItemNone;
  AdjacencyDialog d(a, mm);
  QComboBox* accuracy = Child<QComboBox>(&d, "ComboBoxOvershadowing");
  EXPECT_EQ(accuracy->count(), 5);
  EXPECT_EQ(accuracy->currentText(), "None");
  QLineEdit* tolerance = Child<QLineEdit>(&d, "EditTolerance");
  EXPECT_TRUE(tolerance->isEnabled());
  Child<QCheckBox>(&d, "CheckBoxAltMat")->setChecked(true);
  EXPECT_FALSE(tolerance->isEnabled());
  // setText works on a disabled line edit, so 0.5 must be read back although the check box has
  // switched the field off.
  tolerance->setText("0.5");
  accuracy->setCurrentIndex(3);
  const AdjacencyValues v = d.Values();
  EXPECT_FLOAT_EQ(v.spacing, 250.0f);
  EXPECT_FLOAT_EQ(v.tolerance, 0.5f);  // the floor applies when stored
  EXPECT_EQ(v.accuracyItem, 3);
  EXPECT_TRUE(v.altMaterial);
}

TEST(SurfaceShadingDialog, StepsInDegreesWithinTwoToTwenty) {
  SurfaceShadingValues s;
  // 360 / 51 is about 7.06, shown as 7.1. A page up must then land on the whole degree 8, not on
  // 8.06.
  s.azimuthStep = 360.0f / 51;
  s.altitudeStep = 30.0f;
  s.accuracyItem = 1;
  s.stressMode = 3;
  SurfaceShadingDialog d(s);
  QLineEdit* azimuth = Child<QLineEdit>(&d, "EditAzimuth");
  EXPECT_EQ(azimuth->text().toLatin1().toStdString(), "7.1\xB0");
  QComboBox* accuracy = Child<QComboBox>(&d, "ComboBoxShadingAccuracy");
  EXPECT_EQ(accuracy->count(), 4);  // never "None"
  EXPECT_EQ(accuracy->currentText(), "High (10x10)");
  EXPECT_EQ(Child<QComboBox>(&d, "ComboBoxDisplayedData")->currentText(), "Solar Stress - Direct Only");
  QTest::keyClick(azimuth, Qt::Key_PageUp);
  EXPECT_EQ(azimuth->text().toLatin1().toStdString(), "8.0\xB0");
  QLineEdit* altitude = Child<QLineEdit>(&d, "EditAltitude");
  QTest::keyClick(altitude, Qt::Key_PageUp);
  EXPECT_EQ(altitude->text().toLatin1().toStdString(), "20.0\xB0");  // held at 20
  // 30 presses are more than the 18 whole degrees between 20 and 2, so the last ones push against
  // the lower limit.
  for (int i = 0; i < 30; ++i) QTest::keyClick(altitude, Qt::Key_PageDown);
  EXPECT_EQ(altitude->text().toLatin1().toStdString(), "2.0\xB0");
  const SurfaceShadingValues v = d.Values();
  EXPECT_FLOAT_EQ(v.azimuthStep, 8.0f);
  EXPECT_FLOAT_EQ(v.altitudeStep, 2.0f);
  EXPECT_EQ(v.accuracyItem, 1);
  EXPECT_EQ(v.stressMode, 3);
}

}  // namespace
