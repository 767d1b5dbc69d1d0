/*
 * Checks the small helpers for paths, text, raw files, colours, random numbers and modifier keys
 * by comparing their results with fixed values. The path and text tests use writable buffers,
 * since several helpers edit their argument and hand back a pointer into it. The file tests make
 * their own entries in the folder given by TestFolder() and open them through the raw handle
 * functions. The title and the random seed are state kept between calls, so a test sets them
 * before it reads anything that depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/colour_blend.h"
#include "common/file_helpers.h"
#include "common/key_state.h"
#include "common/random15.h"
#include "common/app_title.h"
#include "testing/test_folder.h"

namespace {

// The path arrives by value, so a literal can be passed and an edit made in place touches this
// copy and not the caller's string.
std::string Dir(std::string p, int flag) { return GetFileDirectory(p, flag); }
std::string Ext(std::string p, const char* e, int force) { return SetFileExtension(p, e, force); }
std::string Trim(std::string p) { return TrimTrailingBackslashes(p); }

TEST(PathEditTest, DirectoriesAndNames) {
  EXPECT_EQ(Dir("/home/u/models/a.olx", 0), "/home/u/models");
  // The cut is at the last separator, which leaves "models/" here; flag 1 also drops the separator
  // left at the end, except where it is the root.
  EXPECT_EQ(Dir("models//a.olx", 0), "models/");
  EXPECT_EQ(Dir("models//a.olx", 1), "models");
  EXPECT_EQ(Dir("a.olx", 0), "");
  EXPECT_EQ(Dir("/a.olx", 1), "/");  // the root stays a directory
  std::string p = "/home/u/My Models/a b.olx";
  EXPECT_EQ(StripPath(p), "a b.olx");
  p = "plain";
  EXPECT_EQ(StripPath(p), "plain");
  char c[] = "C:\\Models\\Old\\house.olx";
  NormaliseStoredPath(c);
  EXPECT_STREQ(c, "C:/Models/Old/house.olx");
  EXPECT_STREQ(StripPath(c), "house.olx");
}

TEST(PathEditTest, TrailingSeparators) {
  EXPECT_EQ(Trim("/data/lib/"), "/data/lib");
  // A blank that follows a separator goes together with it, whereas a blank after a name belongs
  // to the name.
  EXPECT_EQ(Trim("/data/lib/ "), "/data/lib");
  EXPECT_EQ(Trim("/data/lib//"), "/data/lib");
  EXPECT_EQ(Trim("C:\\Orielux\\"), "C:\\Orielux");
  EXPECT_EQ(Trim("/data/name "), "/data/name ");  // a blank after a name stays
  EXPECT_EQ(Trim("/"), "/");
  EXPECT_EQ(Trim(""), "");
}

TEST(PathEditTest, Extensions) {
  // With force 0 an extension that is already there wins; force 1 replaces it, and an empty
  // extension then removes the dot too.
  EXPECT_EQ(Ext("model.txt", "olx", 0), "model.txt");
  EXPECT_EQ(Ext("model.txt", "olx", 1), "model.olx");
  EXPECT_EQ(Ext("model.txt", "", 1), "model");
  EXPECT_EQ(Ext("picture.bmp", "jpeg", 1), "picture.jpeg");  // never cut to three letters
  EXPECT_EQ(Ext("model", "olx", 0), "model.olx");
  EXPECT_EQ(Ext("model.", "", 1), "model");
  EXPECT_EQ(Ext("/my.models/house", "olx", 0), "/my.models/house.olx");  // dot in a folder name
  EXPECT_EQ(Ext(".profile", "txt", 0), ".profile.txt");
  EXPECT_EQ(GetFileExtension("/a.b/c.OLX"), ".OLX");
  EXPECT_EQ(GetFileExtension("/a.b/c"), "");
  char out[8];
  // The returned length counts the dot but not the terminator, so ".jpeg" gives 5 and takes 6 of
  // the 8 bytes.
  EXPECT_EQ(GetFileExtension("x.jpeg", out, sizeof(out)), 5);
  EXPECT_STREQ(out, ".jpeg");
  EXPECT_EQ(GetFileExtension("x", out, sizeof(out)), 0);
  EXPECT_STREQ(out, "");

  // The size passed is that of the whole buffer. "model.jpeg2000" needs 15 bytes with its
  // terminator and there are 12, so the call must return null and leave the old name intact.
  char small[12] = "model.txt";
  EXPECT_EQ(SetFileExtension(small, sizeof(small), "olx", 1), small);
  EXPECT_STREQ(small, "model.olx");
  EXPECT_EQ(SetFileExtension(small, sizeof(small), "jpeg2000", 1), nullptr);  // would overflow
  EXPECT_STREQ(small, "model.olx");
}

TEST(PathEditTest, FileTypesIgnoreCase) {
  EXPECT_TRUE(HasFileExtension("/m/HOUSE.OLX", "olx"));
  EXPECT_TRUE(HasFileExtension("house.Olx", ".OLX"));
  EXPECT_FALSE(HasFileExtension("house.olx2", "olx"));
  EXPECT_FALSE(HasFileExtension("olx", "olx"));
  EXPECT_EQ(CaseInsensitivePattern("*.olx"), "*.[oO][lL][xX]");
  // A set already in brackets is copied as it stands, because expanding its letters would nest
  // brackets; digits have no case and stay too.
  EXPECT_EQ(CaseInsensitivePattern("*.[ab]1"), "*.[ab]1");
}

TEST(TextEditTest, NamesAndBlanks) {
  char a[] = "the 2ND floor";
  // Blanks and hyphens are dropped and start a new word, and the rest of a word is lowered, so
  // "2ND" becomes "2nd".
  EXPECT_STREQ(CapitaliseWords(a), "The2ndFloor");
  char b[] = "WALL light-grey";
  EXPECT_STREQ(CapitaliseWords(b), "WallLightGrey");
  char c[] = "a b\tc-d\xe9";
  // The byte 0xE9 is outside ASCII and counts as non-alphanumeric, whatever the locale would call
  // it.
  EXPECT_STREQ(ReplaceNonAlphanumeric(c, '_'), "a_b_c_d_");
  char d[] = "  abc  ";
  EXPECT_STREQ(TrimText(d), "abc");
  // Trailing blanks are cut in the buffer, but leading ones are skipped by the returned pointer,
  // so the buffer itself still begins with them.
  EXPECT_STREQ(d, "  abc");
  char e[] = " \t ";
  EXPECT_STREQ(TrimText(e), "");
  SetApplicationTitle("Orielux v5.20 - house.olx");
  // The prefix is the stored title without its version and document name.
  EXPECT_EQ(GetTitledText("Calculation aborted!"), "Orielux: Calculation aborted!");
}

TEST(RawFileTest, HandlesOpenCreateAndFail) {
  const std::string path = olx::testing::TestFolder() + "/raw.bin";
  ::unlink(path.c_str());
  EXPECT_EQ(OpenFileForRead(path.c_str()), -1);  // not there
  int h = CreateFileForWrite(path.c_str());
  ASSERT_GE(h, 0);
  ASSERT_EQ(::write(h, "abcd", 4), 4);
  EXPECT_EQ(CloseFileHandle(h), 1);
  h = CreateFileForWrite(path.c_str());  // emptied
  EXPECT_EQ(CloseFileHandle(h), 1);
  h = OpenFileForRead(path.c_str());
  char buf[4];
  // Reading 0 bytes means end of file at once, which proves that the second create discarded
  // "abcd".
  EXPECT_EQ(::read(h, buf, 4), 0);
  CloseFileHandle(h);
  EXPECT_EQ(CreateFileForWrite((olx::testing::TestFolder() + "/no/such/dir/x").c_str()), -1);
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(olx::testing::TestFolder()));  // a folder is not a file
}

TEST(ValueFunctionsTest, ColoursAndBlends) {
  const ColourValue black = 0, white = MakeColour(255, 255, 255);
  EXPECT_EQ(BlendColour(black, white, 1.5f), white);
  EXPECT_EQ(BlendColour(black, white, -2.0f), black);
  // 0/0 is NaN, which passes no ordinary range comparison, so it needs its own outcome: the first
  // colour.
  EXPECT_EQ(BlendColour(black, white, 0.0f / 0.0f), black);
  // The blue channel shows the truncation: halfway from 0 to 255 is 127.5, stored as 127.
  EXPECT_EQ(BlendColour(MakeColour(10, 200, 0), MakeColour(20, 100, 255), 0.5f), MakeColour(15, 150, 127));
  EXPECT_EQ(InvertColour(MakeColour(0, 10, 255)), MakeColour(255, 245, 0));
  EXPECT_EQ(GetContrastColour(MakeColour(64, 64, 64), 0), white);
  EXPECT_EQ(GetContrastColour(MakeColour(80, 80, 80), 0), black);
  EXPECT_EQ(GetContrastColour(MakeColour(64, 64, 64), 1), black);
  // Unlike the colour blend, the factor is not clamped: 2 + 1.5 * (4 - 2) = 5.
  EXPECT_FLOAT_EQ(Lerp(1.5f, 2.0f, 4.0f), 5.0f);
  SeedRandom(7);
  const ColourValue pale = RandomPaleColour(200);
  EXPECT_EQ(pale >> 24, 0u);
  for (int channel : {ColourRed(pale), ColourGreen(pale), ColourBlue(pale)}) EXPECT_GE(channel, 200);
}

TEST(ValueFunctionsTest, RandomSequencesRepeatFromASeed) {
  // Seeding also draws and returns the first value of the sequence, so the values collected below
  // begin with the second one.
  const int first = SeedRandom(4);
  int a[5];
  for (int& v : a) v = RandomValue();
  EXPECT_EQ(SeedRandom(4), first);
  for (int v : a) EXPECT_EQ(RandomValue(), v);
  Random15 own(4);
  EXPECT_EQ(own.Next(), first);
  // Every value is 15 bits and fractions cover 0..1.
  Random15 r(26527);
  int lowest = 32767, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const int v = r.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Some 100000 draws over 32768 values give about three each, so reaching both ends is likely but
  // not certain for a seed. The fixed seed makes the outcome repeatable.
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32767);
  const int clockSeeded = SeedRandom(0);
  EXPECT_GE(clockSeeded, 0);
}

TEST(KeyStateTest, ModifierOrderIsAltCtrlShift) {
  EXPECT_EQ(GetModifierKey(Qt::NoModifier), 0);
  // One key is reported even when several are held, and the earlier in the order Alt, Ctrl, Shift
  // wins.
  EXPECT_EQ(GetModifierKey(Qt::ShiftModifier | Qt::ControlModifier), kKeyControl);
  EXPECT_EQ(GetModifierKey(Qt::AltModifier | Qt::ControlModifier), kKeyAlt);
  EXPECT_EQ(IsKeyDown(kKeyControl, Qt::ControlModifier), 1);
  EXPECT_EQ(IsKeyDown(kKeyShift, Qt::ControlModifier), 0);
  EXPECT_EQ(CurrentModifiers(), Qt::NoModifier);  // no GUI application here
}

}  // namespace

TEST(UserFiles, OnlyRegularFilesAreOpenedAndTheOthersAreNamed) {
  const std::string dir = olx::testing::TestFolder();
  const std::string file = dir + "/plain caf\xe9.olx", fifo = dir + "/pipe.olx", loop = dir + "/loop.olx",
                    dangling = dir + "/gone.olx";
  { FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fputs("x", f); std::fclose(f); }
  // A plain blocking open of a pipe for reading waits for a writer, and there is none here, so a
  // reader that did not avoid this would hang the test. mkfifo and symlink also fail on an
  // existing name, so the folder must not hold these entries yet.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/nothing").c_str(), dangling.c_str()), 0);
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {file, ""},
      {dir + "/missing.olx", ""},  // left to the reader's own message
      {dir, "is a folder, not a file"},
      {fifo, "is a pipe, not a file"},
      {loop, "is a link that leads round in a loop"},
      {dangling, "is a link to nothing"},
      {"/dev/null", "is a device, not a file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserFileProblem(c.path), c.problem) << c.path;
    // The full message must be empty exactly when the short problem text is, so callers may test
    // either one.
    EXPECT_EQ(UserFileMessage(c.path).empty(), std::string(c.problem).empty()) << c.path;
  }
  EXPECT_EQ(UserFileMessage(fifo), "Cannot open " + fifo + ":\nit is a pipe, not a file.");
  // The raw reader never waits on the pipe and reads the Latin-1 name.
  EXPECT_EQ(OpenFileForRead(fifo.c_str()), -1);
  const int fd = OpenFileForRead(file.c_str());
  EXPECT_GE(fd, 0);
  CloseFileHandle(fd);
}
