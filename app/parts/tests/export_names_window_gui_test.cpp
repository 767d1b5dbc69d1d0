// File names of exports through the real main window: an export to a legal
// name of 250 characters is written (the temporary file beside it has a
// short name of its own), a read-only folder is named as such rather than as
// a failed load, a picture keeps a Latin-1 name byte for byte, and an
// extension of the export's own kind stays as the user typed it.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/import_export.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/file_types.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/read_only_folder.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;

struct ExportNamesWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
  }
  int Run(const std::string& command) { return program.CommandLanguage().ExecuteRemote(command); }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
  // Files of the folder whose name begins with a dot (temporary files left).
  static int HiddenFiles(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().front() == '.';
    return n;
  }
};

}  // namespace

TEST_F(ExportNamesWindowTest, AnExportToTheLongestLegalNameIsWritten) {
  const std::string folder = olx::testing::TestFolder() + "/long";
  fs::create_directories(folder);
  for (const char* extension : {".mod", ".dxf", ".pov", ".wrl"}) {
    const std::string name = std::string(250 - std::string(extension).size(), 'n') + extension;
    ASSERT_EQ(name.size(), 250u);
    const std::string path = folder + "/" + name;
    EXPECT_EQ(Run("model.export." + std::string(extension + 1) + " " + path), 1) << extension << ": " << Log();
    EXPECT_TRUE(fs::is_regular_file(path)) << extension;
    EXPECT_GT(fs::file_size(path), 100u) << extension;
  }
  EXPECT_EQ(HiddenFiles(folder), 0);
  // The model file itself too.
  const std::string model = folder + "/" + std::string(246, 'm') + ".olx";
  EXPECT_EQ(Run("model.savea " + model), 1);
  EXPECT_TRUE(fs::is_regular_file(model));
}

TEST_F(ExportNamesWindowTest, AReadOnlyFolderIsNamedAsSuch) {
  olx::testing::ReadOnlyFolder folder("locked");
  if (!folder.Ready()) GTEST_SKIP() << "no read-only folder can be made here";
  for (const char* extension : {"mod", "dxf", "pov", "wrl"}) {
    window->ErrorLogView()->Reset();
    EXPECT_EQ(Run("model.export." + std::string(extension) + " " + folder.Path(std::string("plan.") + extension)), -1)
        << extension;
    const std::string log = Log();
    EXPECT_NE(log.find(folder.Words()), std::string::npos) << extension << ": " << log;
    EXPECT_EQ(log.find("Load failed"), std::string::npos) << extension << ": " << log;
  }
}

TEST_F(ExportNamesWindowTest, APictureKeepsItsLatin1NameAndTheExtensionTyped) {
  ShowWindow(900, 600);
  const std::string folder = olx::testing::TestFolder() + "/pictures";
  fs::create_directories(folder);
  // "Façade plan" in Latin-1, as another program's or a script's text holds it.
  const std::string latin1 = folder + "/Fa\xe7" "ade plan.bmp";
  EXPECT_EQ(Run("view.save " + latin1), 1) << Log();
  ASSERT_TRUE(fs::is_regular_file(fs::path(latin1))) << "the name's bytes changed";
  std::ifstream in(latin1, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  EXPECT_EQ(HiddenFiles(folder), 0);
  // The same name in UTF-8 is another file, written as such.
  const std::string utf8 = folder + "/Fa\xc3\xa7" "ade plan.bmp";
  EXPECT_EQ(Run("view.save " + utf8), 1);
  EXPECT_TRUE(fs::is_regular_file(fs::path(utf8)));

  // An extension of the picture's own kind stays as typed; another is
  // replaced by the kind's.
  const struct {
    const char* command;
    const char* name;
    const char* written;
    const char* format;
  } cases[] = {
      {"view.save.jpg", "plan.JPEG", "plan.JPEG", "jpeg"},
      {"view.save.jpg", "plan.jpg", "plan.jpg", "jpeg"},
      {"view.save.jpg", "shot.bmp", "shot.jpg", "jpeg"},
      {"view.save", "plan.BMP", "plan.BMP", "bmp"},
      {"view.save", "plan.png", "plan.png", "png"},
      {"view.save", "plan.pic", "plan.bmp", "bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(std::string(c.command) + " " + folder + "/" + c.name), 1) << c.command << " " << c.name;
    const std::string written = folder + "/" + c.written;
    EXPECT_TRUE(fs::is_regular_file(written)) << c.command << " " << c.name;
    QImageReader reader(QString::fromStdString(written));
    EXPECT_EQ(reader.format().toStdString(), c.format) << c.name;
  }
  // The File > Export route keeps a typed extension of the kind too.
  EXPECT_EQ(ExportPathFor(kFileJpeg, "/x/plan.Jpeg"), "/x/plan.Jpeg");
  EXPECT_EQ(ExportPathFor(kFileJpeg, "/x/plan.bmp"), "/x/plan.jpg");
}
