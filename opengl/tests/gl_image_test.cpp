// The view's picture as a file: the kind follows the name, the picture reads
// back, and a save the disk refuses keeps the old file and says why.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <string>

#include "common/atomic_file.h"
#include "opengl/gl_image.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::TestFolder;

// Saves small one-colour pictures through StoreViewImage and checks the file left on disk. One
// test lets the file name pick the kind and reads the result back with Qt. The other fixes the
// bitmap kind, keeps the bytes of a good save and compares them after each save made to fail.
QImage Picture(QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST(ViewPictureFile, SavedAsTheKindItsNameSaysAndReadsBack) {
  for (const char* name : {"view.bmp", "view.jpg"}) {
    const std::string path = TestFolder() + "/" + name;
    std::string error;
    ASSERT_TRUE(StoreViewImage(Picture(Qt::blue), path, ImageKindForSave(path, 1), error)) << error;
    QImageReader reader(QString::fromStdString(path));
    // Qt names this format "jpeg", so the extension "jpg" cannot be compared with it directly.
    EXPECT_EQ(reader.format(), QByteArray(std::string(name).ends_with("bmp") ? "bmp" : "jpeg")) << name;
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << name;
    EXPECT_EQ(back.size(), QSize(40, 30));
    // JPEG is lossy, so the blue of the centre pixel may be up to 8 off 255.
    EXPECT_NEAR(qBlue(back.pixel(20, 15)), 255, 8) << name;
  }
}

TEST(ViewPictureFile, AFailedSaveKeepsTheOldPictureAndSaysWhy) {
  const std::string path = TestFolder() + "/kept.bmp";
  std::string error;
  ASSERT_TRUE(StoreViewImage(Picture(Qt::red), path, kGLImageBitmap, error)) << error;
  const auto before = olx::testing::ReadBytes(path);
  for (const SaveFault fault : {SaveFault::kWrite, SaveFault::kSync, SaveFault::kRename}) {
    InjectSaveFault(fault);
    // Emptied so that the message found below comes from this fault and not from the one before.
    error.clear();
    EXPECT_FALSE(StoreViewImage(Picture(Qt::green), path, kGLImageBitmap, error));
    EXPECT_NE(error.find("Cannot write"), std::string::npos) << error;
    EXPECT_EQ(olx::testing::ReadBytes(path), before);
  }
  InjectSaveFault(SaveFault::kNone);
  EXPECT_FALSE(StoreViewImage(Picture(Qt::green), TestFolder() + "/no/such/folder/x.bmp", kGLImageBitmap, error));
  EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
}

}  // namespace
