#pragma once
// Small helpers of the graph and drawing-output tests.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>

#include "common/draw3d.h"
#include "common/drawing.h"
#include "testing/test_folder.h"

namespace graphtest {

// The control a drawing is shown in, without a window.
class FakeImageControl : public ImageControl {
 public:
  FakeImageControl(int w, int h) : w_(w), h_(h) {}
  int ClientWidth() const override { return w_; }
  int ClientHeight() const override { return h_; }
  int CursorShape() const override { return cursor_; }
  void SetCursorShape(int cursor) override { cursor_ = cursor; }
  void Repaint() override { ++repaints; }
  int repaints = 0;

 private:
  int w_, h_;
  int cursor_ = 0;
};

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;

inline uint32_t Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

inline int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += Rgb(a, x, y) != Rgb(b, x, y) ? 1 : 0;
  }
  return n;
}

inline int CountNot(const QImage& img, uint32_t rgb, QRect area = QRect()) {
  if (area.isNull()) area = img.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += Rgb(img, x, y) != rgb ? 1 : 0;
  }
  return n;
}

// Where pictures go: the test's folder, and also $OLX_KEEP_PICTURES when
// set, so that a person can look at them after the run.
inline QString SavePicture(const QImage& image, const QString& name) {
  const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/" + name;
  image.save(path);
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) {
    QDir().mkpath(keep);
    image.save(QString::fromLocal8Bit(keep) + "/" + name);
  }
  return path;
}

// A 400 x 400 plan of 60 m by 60 m round the origin on the canvas.
inline void SetUpPlan(Draw3DClass& d, DrawCanvas& canvas) {
  d.AttachImage(&canvas, nullptr);
  d.width = d.height = 400;
  d.SetMinExtents(-30000, -30000, 0);
  d.SetMaxExtents(30000, 30000, 3000);
  d.SetGridSpacing(1000);
  d.ViewKey(kPlan, 0, KeyModifiers{});
}

}  // namespace graphtest
