#pragma once
// One comparison for every reference-picture test. Only the pixels that
// either picture draws (differ from the background) count: a tolerance is a
// share of those, not of the whole image, so a picture that loses one line
// of a sparse drawing fails. On failure the drawn picture and a difference
// picture are written beside the test program in the build tree
// (render_failures/<name>.png and <name>_diff.png, red where the pictures
// differ, grey where both draw alike), never into the source tree.
//
// ORIELUX_UPDATE_REFERENCES=1 writes the drawn picture as the new reference
// (look at it before committing it); ORIELUX_PICTURE_DIR=<folder> keeps
// every drawn picture there for a person to look at.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <optional>
#include <string>

namespace olx::testing {

struct RenderTolerance {
  double drawnShare = 0.02;  // pixels allowed to differ, as a share of the drawn pixels
  int channel = 48;          // a pixel differs when a channel moves by more than this
  // Pixels of this colour count as not drawn; by default the reference's
  // top-left pixel.
  std::optional<QRgb> background;
};

struct RenderComparison {
  int drawn = 0;      // pixels either picture draws
  int differing = 0;  // of those, pixels that differ between the pictures
};

// Counts drawn and differing pixels of two pictures of one size.
RenderComparison ComparePictures(const QImage& drawn, const QImage& reference, QRgb background, int channel);

// The picture against the reference file (a path relative to the source
// tree, such as "model/tests/data/model_plan.png"). `name` names the failure
// pictures. Fails when the reference is missing or of another size, when the
// picture draws nothing, or when more than the tolerated share of drawn
// pixels differ.
::testing::AssertionResult MatchesReferencePicture(const QImage& drawn, const std::string& referenceFile,
                                                   const std::string& name,
                                                   const RenderTolerance& tolerance = {});

// Where failure pictures go: render_failures/ beside the test program, or
// ORIELUX_RENDER_FAILURE_DIR when set.
std::string RenderFailureFolder();

}  // namespace olx::testing
