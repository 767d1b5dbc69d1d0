// The reverberation graph and the estimated decay graph as pictures,
// against their references.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "analysis/acoustics/acoustic_graphs.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"
#include "testing/render_check.h"

namespace {

// Writes the picture only when the environment variable names a folder. A failed save is ignored,
// so it cannot change a test's outcome.
void Keep(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name + ".png");
}

// The three surfaces have differently shaped absorption curves, so the plotted bands differ: at
// the first band they give 12 + 1 + 30 = 43 before the audience is added.
TEST(AcousticGraphs, TheReverberationGraphWithItsOptimumBand) {
  RoomAbsorption room;
  BandValues walls{0.10, 0.15, 0.25, 0.35, 0.40, 0.45, 0.45, 0.45, 0.45};
  BandValues floor{0.02, 0.03, 0.05, 0.10, 0.20, 0.30, 0.35, 0.35, 0.35};
  BandValues ceiling{0.60, 0.65, 0.70, 0.72, 0.75, 0.70, 0.65, 0.60, 0.55};
  room.Add(120, walls);
  room.Add(50, floor);
  room.Add(50, ceiling);
  ReverbPageInputs in;
  in.zoneName = "Lecture Room";
  in.volume = 200.0;
  in.seats = 60;
  in.percentageFull = 50;
  ReverbPageResult r = CalculateReverbPage(room, in);
  ReverbGraphData g;
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < kReverbBands; ++b) g.series[c][b] = r.series[c][b];
  g.emphasised = r.used;
  g.speechOptimumMs = r.speechOptimumMs;
  g.musicOptimumMs = r.musicOptimumMs;
  g.maximumMs = r.graphMaximum;
  g.zone = "Lecture Room";
  // A new QImage has undefined pixels, so a steady match relies on the graph painting its whole
  // rectangle.
  QImage image(640, 420, QImage::Format_RGB32);
  QPainter p(&image);
  PaintReverbGraph(p, image.rect(), g);
  // The painter must be finished before the image is saved or compared.
  p.end();
  // Saved ahead of the comparison, so the picture is there to look at when the match fails.
  Keep(image, "acoustics-reverberation");
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "analysis/acoustics/tests/data/reverberation_graph.png",
                                                    "reverberation_graph"));
}

TEST(AcousticGraphs, TheEstimatedDecayOfACube) {
  acoustictest::BoxRoom room({10000, 10000, 10000}, {4300, 5200, 4700}, 0.2f);
  // Gives every surface the same rising curve, from 0.12 in the first band to 0.52 in the ninth,
  // so that the bands decay at different rates.
  for (int o = 0; o < room.model.GetObjectCount(); ++o)
    for (int b = 0; b < 9; ++b) room.absorption.Set(o, b, 0.12f + 0.05f * float(b));
  RayManagementClass store;
  DecayEstimateSettings settings;
  settings.rays = 1500;
  // A fixed seed and a single-threaded run keep the traced rays, and so the picture, repeatable.
  settings.seed = 8;
  settings.parallel = false;
  DecayEstimate d;
  std::atomic<int> flag{0};
  WorkFeedback quiet(flag);
  std::string message;
  // ASSERT and not EXPECT: without an estimate there is nothing meaningful to draw.
  ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
  QImage image(640, 420, QImage::Format_RGB32);
  QPainter p(&image);
  DecayGraphData data;
  // Only a pointer is stored, so d has to outlive the painting.
  data.estimate = &d;
  data.points = store.reflectionCount / 9;
  PaintDecayGraph(p, image.rect(), data);
  p.end();
  Keep(image, "acoustics-decay");
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "analysis/acoustics/tests/data/estimated_decay.png",
                                                    "estimated_decay"));
}

}  // namespace
