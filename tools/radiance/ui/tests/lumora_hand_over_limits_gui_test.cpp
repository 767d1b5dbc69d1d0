// What one hand-over message to the running program may open: a second
// start (the real program) hands over files as many as a message carries;
// the running window opens no more than 16 of them, and pictures of no
// more pixels together than the largest one picture, their sizes read from
// their headers before anything is decoded; the rest is named in one
// message. A picture the memory cannot hold is refused with a message and
// the window goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/instance_hand_off.h"
#include "testing/eventually.h"
#include "tools/radiance/command_line.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/ui/lumora_window.h"
#include "tools/radiance/ui/picture_viewer.h"

// While set, every allocation through operator new of at least this many
// bytes fails as it does when the memory runs out (0: none fails).
static std::atomic<std::size_t> failAllocationsFrom{0};

void* operator new(std::size_t size) {
  const std::size_t limit = failAllocationsFrom.load(std::memory_order_relaxed);
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  for (;;) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace lumora;
using namespace lumora::testing;

namespace {

// A picture of width x height grey pixels, run-length encoded as renderers
// write it: some 1 kB a scanline whatever the width, so that a picture of
// 32 million pixels takes 2 MB on the disk and 512 MB once decoded and shown.
std::string EncodedPicture(int width, int height) {
  std::string line = {2, 2, char(width >> 8), char(width & 0xff)};
  for (int component = 0; component < 4; ++component)
    for (int left = width; left > 0; left -= 127) {
      line += char(128 + std::min(left, 127));
      line += char(component == 3 ? 128 : 100);
    }
  std::string out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                    std::to_string(width) + "\n";
  out.reserve(out.size() + line.size() * std::size_t(height));
  for (int y = 0; y < height; ++y) out += line;
  return out;
}

struct ToldMessage {
  QString caption, text;
};

class LumoraHandOverLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = NewFolder("hand-over-limits");
    window = std::make_unique<LumoraWindow>();
    window->box = [this](QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                         QMessageBox::StandardButton defaultButton) {
      said.push_back({caption, text});
      return defaultButton;
    };
    window->show();
    ASSERT_EQ(running.Start({}), olx::InstanceHandOff::Outcome::Serving) << running.LastError().toStdString();
    running.SetArgumentsHandler([this](const std::vector<std::string>& given) {
      window->RunArguments(given);
      ++handled;
    });
  }
  void TearDown() override {
    failAllocationsFrom = 0;
    for (PictureViewer* v : std::vector<PictureViewer*>(window->Viewers())) delete v;
  }

  // A second start of the program with these words; true once it handed
  // them over, ended, and the window took them.
  void SecondStart(const QStringList& words) {
    const int before = handled;
    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.start(LUMORA_PATH, words);
    ASSERT_TRUE(second.waitForStarted(10000));
    // A busy machine's second start under the sanitizers can take long to end.
    ASSERT_EVENTUALLY_WITHIN(second.state() == QProcess::NotRunning, 120000);
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_EVENTUALLY_WITHIN(handled > before, 120000);
  }
  static QStringList Views(const std::string& picture, int times) {
    QStringList words;
    for (int i = 0; i < times; ++i) words << "-view" << QString::fromStdString(picture);
    return words;
  }

  std::string folder;
  std::vector<ToldMessage> said;
  std::unique_ptr<LumoraWindow> window;
  olx::InstanceHandOff running{"Lumora"};
  int handled = 0;
};

}  // namespace

// Ten views of a 2 MB picture of 32 million pixels (5 GB decoded and shown):
// the first is shown, the other nine are named as not opened.
TEST_F(LumoraHandOverLimits, TenViewsOfAPictureOfTheLargestSizeShowOne) {
  const std::string big = folder + "/large.hdr";
  WriteText(big, EncodedPicture(16384, 2048));
  ASSERT_EQ(std::int64_t(16384) * 2048, kMaxPicturePixels);
  SecondStart(Views(big, 10));
  ASSERT_EQ(window->Viewers().size(), 1u);
  EXPECT_EQ(window->Viewers()[0]->Picture().width, 16384);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora");
  EXPECT_TRUE(said[0].text.startsWith("9 of the files given at once were not opened")) << said[0].text.toStdString();
  EXPECT_TRUE(said[0].text.contains("pictures of at most 32 million pixels together")) << said[0].text.toStdString();
  EXPECT_EQ(said[0].text.count(QString::fromStdString(big)), 8) << "eight named, then how many more";
  EXPECT_TRUE(said[0].text.endsWith("... and 1 more")) << said[0].text.toStdString();
}

// A message of 4096 arguments: 2048 views of a small picture open 16.
TEST_F(LumoraHandOverLimits, AFullMessageOfSmallPicturesOpensSixteen) {
  const std::string small = folder + "/small.hdr";
  WriteText(small, EncodedPicture(64, 48));
  ASSERT_EQ(2 * 2048, olx::InstanceHandOff::kMaxArguments);
  SecondStart(Views(small, 2048));
  EXPECT_EQ(int(window->Viewers().size()), kMaxFilesAtOnce);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].text.startsWith("2032 of the files given at once were not opened: Lumora opens at most 16 files"))
      << said[0].text.toStdString();
}

// The memory gives out while the picture is decoded: the message says so,
// nothing is shown, and the window takes the next hand-over as before.
TEST_F(LumoraHandOverLimits, APictureTheMemoryCannotHoldIsRefusedAndTheWindowGoesOn) {
  const std::string big = folder + "/large.hdr", small = folder + "/small.hdr";
  WriteText(big, EncodedPicture(16384, 2048));
  WriteText(small, EncodedPicture(64, 48));
  failAllocationsFrom = std::size_t(64) << 20;  // no block of 64 MB or more
  SecondStart(Views(big, 1));
  failAllocationsFrom = 0;
  EXPECT_TRUE(window->Viewers().empty());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora: Picture");
  EXPECT_EQ(said[0].text, QString::fromStdString("Cannot show '" + big +
                                                 "': there is not enough memory for it. Close other pictures and "
                                                 "try again."));
  EXPECT_TRUE(window->isVisible());

  SecondStart(Views(small, 1));
  ASSERT_EQ(window->Viewers().size(), 1u);
  EXPECT_EQ(window->Viewers()[0]->Picture().width, 64);
  EXPECT_EQ(said.size(), 1u);
}
