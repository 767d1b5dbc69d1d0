// Every kind of the sun-path diagram for the south window of the sample
// house on midsummer noon, against its reference picture: the share of
// drawn (not background) pixels stays close to the reference's, and few
// pixels differ. Set ORIELUX_UPDATE_REFERENCES=1 to write the references
// anew after a deliberate change (and look at them), ORIELUX_PICTURE_DIR=
// <folder> to keep the pictures (docs/ holds them for the manual).
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/tests/support/sun_path_scene.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "testing/test_folder.h"

namespace {

constexpr int kSize = 480;

struct PictureCase {
  int kind;
  const char* file;
};

double DrawnShare(const QImage& img) {
  long n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return double(n) / double(img.width() * img.height());
}

double DifferentShare(const QImage& a, const QImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 48;
    }
  return double(n) / double(a.width() * a.height());
}

}  // namespace

class SunPathPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SunPathPicture, MatchesItsReference) {
  SunPathScene s(kSize);
  Model3DClass model;
  ModelProject project;
  project.model = &model;
  project.sun = &s.sun;
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);
  // The window whose normal's compass bearing lies nearest to south.
  int south = -1;
  float best = 10.0f;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    if (model.objects[k].type != kWindow) continue;
    const float off = std::fabs(std::fabs(model.GetObjectSunAngle(k, s.sun, 3)) - 3.14159265f);
    if (off < best) best = off, south = k;
  }
  ASSERT_GE(south, 0);
  ASSERT_LT(best, 0.5f);
  model.selectedCount = 1;
  model.currentObject = south;
  s.sun.SetDayAndHour(172, 12.0f);
  s.painter.model = &model;
  ShadingTableSet tables;
  OvershadowingPass pass(model, s.diagram, s.drawing, s.sun, s.painter);
  pass.tables = &tables;
  s.SetKind(GetParam().kind);
  s.Clear();
  ASSERT_EQ(pass.Run(), 1);
  s.painter.shownObject = south;
  s.painter.shownAzimuth = model.GetObjectSunAngle(south, s.sun, 3) * 57.29578f;
  s.painter.shownAltitude = model.GetObjectOrientation(south, 1) * 57.29578f;
  s.painter.DrawBody(0);
  const QImage image = s.Picture();

  const std::string file = GetParam().file;
  const QString actual = QString::fromStdString(olx::testing::TestFolder() + "/" + file);
  ASSERT_TRUE(image.save(actual));
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    image.save(QString::fromLocal8Bit(keep) + "/" + QString::fromStdString(file));
  const QString reference = QString::fromStdString(olx::testing::SourceDir() + "/analysis/solar/tests/data/" + file);
  const char* update = std::getenv("ORIELUX_UPDATE_REFERENCES");
  if (update && std::strcmp(update, "1") == 0) {
    ASSERT_TRUE(image.save(reference));
  }
  QImage want(reference);
  ASSERT_FALSE(want.isNull()) << "no reference picture " << reference.toStdString();
  want = want.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(want.size(), image.size());
  const double drawn = DrawnShare(image), wanted = DrawnShare(want);
  EXPECT_GT(drawn, 0.01);
  EXPECT_NEAR(drawn, wanted, 0.1 * wanted + 0.002) << "see " << actual.toStdString();
  EXPECT_LE(DifferentShare(image, want), 0.02) << "see " << actual.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SmallHouseSouthWindow, SunPathPicture,
                         ::testing::Values(PictureCase{0, "sun-path-stereographic.png"},
                                           PictureCase{1, "sun-path-equidistant.png"},
                                           PictureCase{2, "sun-path-spherical.png"},
                                           PictureCase{3, "sun-path-indicator.png"},
                                           PictureCase{4, "sun-path-orthographic-chart.png"},
                                           PictureCase{5, "sun-path-waldram-chart.png"},
                                           PictureCase{6, "sun-path-tables.png"}));
