/*
 * Judges a drawn picture against a stored reference by counting pixels, and leaves pictures on
 * disk when the two disagree. MatchesReferencePicture brings both images to one pixel format,
 * settles the background colour, then checks in turn that the reference loads, that the sizes
 * agree, that something was drawn and that few enough pixels differ. ComparePictures does the
 * counting for the last two checks. The environment variables are read on every call, and a
 * requested reference update is written before the reference is loaded, so the checks then run
 * against the new file.
 */
#include "testing/render_check.h"

#include "testing/test_folder.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace olx::testing {
namespace {

// The largest move of a single channel, not a sum: (10, 20, 30) against (60, 25, 30) gives 50,
// just over the default tolerance of 48. Alpha is ignored.
int ChannelDistance(QRgb p, QRgb q) {
  return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// A null image stays null here, which is how a reference that did not load is recognised later.
QImage Rgb32(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

QString Path(const std::string& folder, const std::string& file) {
  return QString::fromStdString(folder + "/" + file);
}

// Red where the pictures differ, grey where both draw alike, white elsewhere.
QImage DifferenceImage(const QImage& a, const QImage& b, QRgb background, int channel) {
  // Reads `b` at the coordinates of `a`, so both must have one size; the caller checks that.
  QImage out(a.size(), QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // The same test as in ComparePictures, so the red pixels are exactly those counted as
      // differing.
      const bool drawn = ChannelDistance(p, background) > channel || ChannelDistance(q, background) > channel;
      QRgb c = qRgb(255, 255, 255);
      if (drawn) c = ChannelDistance(p, q) > channel ? qRgb(255, 0, 0) : qRgb(190, 190, 190);
      out.setPixel(x, y, c);
    }
  }
  return out;
}

}  // namespace

RenderComparison ComparePictures(const QImage& drawnImage, const QImage& referenceImage, QRgb background,
                                 int channel) {
  RenderComparison r;
  const QImage a = Rgb32(drawnImage), b = Rgb32(referenceImage);
  // Only the shared area is walked, which keeps both reads inside their images.
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (ChannelDistance(p, background) <= channel && ChannelDistance(q, background) <= channel) continue;
      ++r.drawn;
      r.differing += ChannelDistance(p, q) > channel;
    }
  }
  return r;
}

std::string RenderFailureFolder() {
  // A variable set to an empty text counts as unset.
  if (const char* folder = std::getenv("ORIELUX_RENDER_FAILURE_DIR"); folder && *folder) return folder;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path base = ec ? std::filesystem::path(TestFolder()) : exe.parent_path();
  return (base / "render_failures").string();
}

::testing::AssertionResult MatchesReferencePicture(const QImage& drawnImage, const std::string& referenceFile,
                                                   const std::string& name, const RenderTolerance& t) {
  const QImage drawn = Rgb32(drawnImage);
  const std::string referencePath = SourceDir() + "/" + referenceFile;
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR")) drawn.save(Path(keep, name + ".png"));
  const char* update = std::getenv("ORIELUX_UPDATE_REFERENCES");
  if (update && std::strcmp(update, "1") == 0 && !drawn.save(QString::fromStdString(referencePath)))
    return ::testing::AssertionFailure() << "could not write the reference " << referencePath;

  const QImage reference = Rgb32(QImage(QString::fromStdString(referencePath)));
  // With no reference the drawn picture supplies the corner pixel, and white stands in when that
  // is null too, as a null image has no pixel to read.
  const QImage& corner = reference.isNull() ? drawn : reference;
  const QRgb background = t.background ? *t.background : (corner.isNull() ? qRgb(255, 255, 255) : corner.pixel(0, 0));
  QImage blank(drawn.size(), QImage::Format_RGB32);
  blank.fill(background);

  auto fail = [&](const QImage& against) {
    const std::string folder = RenderFailureFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    drawn.save(Path(folder, name + ".png"));
    if (!against.isNull() && against.size() == drawn.size())
      DifferenceImage(drawn, against, background, t.channel).save(Path(folder, name + "_diff.png"));
    // Callers drop this result and build their own message; they call for the saved pictures.
    return ::testing::AssertionFailure();
  };

  if (reference.isNull()) {
    fail(QImage());
    return ::testing::AssertionFailure() << "no reference picture " << referencePath << "; the drawn one is in "
                                         << RenderFailureFolder();
  }
  if (reference.size() != drawn.size()) {
    fail(QImage());
    return ::testing::AssertionFailure() << name << ": drawn " << drawn.width() << "x" << drawn.height()
                                         << ", reference " << reference.width() << "x" << reference.height();
  }
  // Something was drawn: the picture differs from a filled background.
  if (ComparePictures(drawn, blank, background, t.channel).drawn == 0) {
    // Without this stop an empty drawing would pass against an equally empty reference, with 0
    // differing and 0 allowed.
    fail(reference);
    return ::testing::AssertionFailure() << name << ": nothing was drawn";
  }
  const RenderComparison r = ComparePictures(drawn, reference, background, t.channel);
  // Rounds down: at the default share 1234 drawn pixels allow 24, and fewer than 50 allow none.
  const int allowed = static_cast<int>(t.drawnShare * r.drawn);
  if (r.differing > allowed) {
    fail(reference);
    return ::testing::AssertionFailure() << name << ": " << r.differing << " of " << r.drawn
                                         << " drawn pixels differ from " << referenceFile << " (at most " << allowed
                                         << "); see " << RenderFailureFolder() << "/" << name << "_diff.png";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace olx::testing
