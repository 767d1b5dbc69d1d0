/*
 * Checks the reading and writing of IES light data with real files in a test folder. Small
 * builders make the file texts, WriteText puts them on disk, and ReadIESFile turns them into a
 * peak, an electricity value and a profile of 19 samples ten degrees apart, scaled so that the
 * largest is 1. A RecordingHost collects the status texts and messages, and its answer stands in
 * for the user's reply. Elements get known values before a read, so a test can tell what was
 * changed from what was left alone.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/numeric_edit.h"
#include "libraries/ies_file.h"
#include "libraries/tests/support/recording_host.h"
#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"
#include "libraries/tests/support/library_bytes.h"
#include "testing/file_contents.h"

using olx::testing::ReadText;

namespace {

std::string WriteText(const std::string& name, const std::string& text) {
  std::string path = PathIn(name);
  QFile file(QString::fromStdString(path));
  // Opened without the Text flag, so line ends reach the disk as given, which the CR LF test
  // depends on. A file of the same name is overwritten. If the open fails the path is still
  // returned, and the failure shows up in the read that follows.
  if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

ElementRecord Light(const char* name) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementLight;
  CopyTextField(e.name, sizeof(e.name), name);
  return e;
}

// A file of 19 vertical angles 0, 5, ... 90 whose candela values fall
// evenly from 200 to 0.
std::string FallingFile(const std::string& tilt = "TILT=NONE\n", const char* multiplier = "1") {
  // The tilt text has to bring its own line end, as it is placed straight before the lamp line.
  std::string angles, candela;
  for (int i = 0; i <= 18; ++i) {
    angles += FormatInCLocale("%d ", 5 * i);
    // The division is by 18.0 to keep the fraction: at i = 9, or 45 degrees, the value is 100.
    candela += FormatInCLocale("%.6f ", 200.0 * (1.0 - i / 18.0));
  }
  // In the lamp line the multiplier comes third, then 19 vertical angles and 1 horizontal one. The
  // 60 that ends the next line is what the reader stores as electricity.
  return "IESNA:LM-63-1995\n[TEST] falling\n[MANUFAC] nobody\n" + tilt + "1 1000 " + multiplier +
         " 19 1 1 1 0.1 0.1 0.025\n1 1 60\n" + angles + "\n0\n" + candela + "\n";
}

void ExpectFalling(const ElementRecord& e, float peak = 200) {
  EXPECT_EQ(e.type, kElementLight);
  // The name comes from the first line, "IESNA:LM-63-1995": it is split at the punctuation, each
  // part gets one leading capital, and the parts are joined.
  EXPECT_STREQ(e.name, "IesnaLm631995");
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kCandela], peak);
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kElectricity], 60);
  // Sample j lies at 10 * j degrees, which is the file's angle number 2 * j, so 1 - i / 18 becomes
  // 1 - j / 9. The tolerance covers the six decimals of the file.
  for (int j = 0; j <= 9; ++j) EXPECT_NEAR(e.profile[j], 1.0 - j / 9.0, 1e-5) << j * 10 << " degrees";
  // The file ends at 90 degrees, and samples beyond its last angle are 0 rather than a repeat of
  // the last value.
  for (int j = 10; j < 19; ++j) EXPECT_EQ(e.profile[j], 0) << j * 10 << " degrees";
}

}  // namespace

// The written file, byte for byte: one lamp of P0 x 4 pi lumens, 19
// vertical angles and one horizontal angle; a peak of 0 becomes 100.
TEST(IESFile, WrittenLayout) {
  RecordingHost host;
  ElementRecord e = Light("Down_Light");
  e.profile[0] = 1.0f;
  e.profile[1] = 0.5f;
  std::string path = PathIn("down.ies");
  ASSERT_EQ(WriteIESFile(host, path, e), 1);
  // Writing changes the element too: the peak of 0 is replaced in the record, not only in the
  // file. The lumens follow from it, 100 * 4 * pi = 1256.64.
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kCandela], 100);
  // Each candela value is the profile sample times the peak, so 0.5 becomes 50.000. The other 17
  // samples are 0.
  std::string candela = "100.000  50.000  ";
  for (int i = 2; i < 19; ++i) candela += "0.000  ";
  EXPECT_EQ(ReadText(path),
            "ORIELUX Light data: Down_Light\n"
            "LAMP=IF DETAILED_OUTPUT\n"
            "TILT=NONE\n"
            "  1 1256.64  1  19  1 1 1  0.1  0.1  0.025\n"
            "  1.00  1.00  0.00\n"
            "\t0.00  10.00  20.00  30.00  40.00  50.00  60.00  70.00  80.00  90.00  100.00  110.00  "
            "120.00  130.00  140.00  150.00  160.00  170.00  180.00  \n"
            "\t0.00\n"
            "\t" + candela + "\n");
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.front(), "Saving IES Data|Please wait...");
  // The last status has nothing on either side of the bar, which clears the text shown during the
  // work.
  EXPECT_EQ(host.statuses.back(), "|");
  EXPECT_TRUE(host.messages.empty());
}

TEST(IESFile, WriteThenReadKeepsTheDistribution) {
  RecordingHost host;
  ElementRecord e = Light("Wall_Washer");
  e.properties[ElementProp::kCandela] = 850;
  // The factor is 5 degrees in radians, so the curve falls smoothly from 1 to 0.5. It has to start
  // at 1, because reading scales the largest sample to 1 and would otherwise return a different
  // peak and profile.
  for (int i = 0; i < 19; ++i) e.profile[i] = std::cos(i * 0.0872665f) * 0.5f + 0.5f;
  std::string path = PathIn("washer.ies");
  ASSERT_EQ(WriteIESFile(host, path, e), 1);
  ElementRecord back = Light("Other");
  ASSERT_EQ(ReadIESFile(host, path, back), 1);
  // The writer puts its own heading before the element's name, and the whole first line is turned
  // into the name, with the underscore dropped as well.
  EXPECT_STREQ(back.name, "OrieluxLightDataWallWasher");
  EXPECT_NEAR(back.properties[ElementProp::kCandela], 850, 0.001);
  // The written file carries 0.00 for the electricity.
  EXPECT_EQ(back.properties[ElementProp::kElectricity], 0);
  // Candela values have three decimals, so rounding shifts one by at most 0.0005, and 0.0005 / 850
  // is about 6e-7.
  for (int i = 0; i < 19; ++i) EXPECT_NEAR(back.profile[i], e.profile[i], 2e-6) << i;
}

TEST(IESFile, ReadsAndResamplesTheFirstPlane) {
  RecordingHost host;
  ElementRecord e = Light("Before");
  e.properties[ElementProp::kWeight] = 3;
  ASSERT_EQ(ReadIESFile(host, WriteText("falling.ies", FallingFile()), e), 1);
  ExpectFalling(e);
  EXPECT_EQ(e.properties[ElementProp::kWeight], 3);  // what a file does not hold stays
  EXPECT_EQ(host.statuses.front(), "Reading IES Data|Please wait...");
  EXPECT_EQ(host.statuses.back(), "|");
  EXPECT_TRUE(host.messages.empty());
}

// Line ends and a missing last line end change nothing.
TEST(IESFile, CrLfAndNoLastLineEnd) {
  std::string text = FallingFile();
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Takes off the final CR LF pair, so the file ends right after its last number and blank.
  crlf.resize(crlf.size() - 2);
  RecordingHost host;
  ElementRecord e = Light("Before");
  ASSERT_EQ(ReadIESFile(host, WriteText("crlf.ies", crlf), e), 1);
  ExpectFalling(e);
}

// Every degree from 0 to 180 with its peak at 5 degrees: only the values at
// 0, 10, ... 180 are kept, and the largest of those is the peak.
TEST(IESFile, NormalisesOnlyTheNineteenSamples) {
  std::string angles, candela;
  for (int a = 0; a <= 180; ++a) {
    angles += FormatInCLocale("%d\n", a);
    // Gives 390 at 0 degrees, 400 at 5, 390 at 10, 370 at 20 and 50 at 180.
    candela += FormatInCLocale("%d ", 400 - 2 * std::abs(a - 5));
  }
  RecordingHost host;
  ElementRecord e = Light("Before");
  // The lumens of -1 and the angles set one to a line must not stop the reader, and neither must
  // the candela list that ends without a line end.
  std::string path = WriteText("degrees.ies", "name\nTILT=NONE\n1 -1 1 181 1 1 2 0 0 0\n1 1 35\n" +
                                                  angles + "0\n" + candela);
  ASSERT_EQ(ReadIESFile(host, path, e), 1);
  // The 400 at 5 degrees falls between two samples, so it is neither the peak nor the divisor of
  // the profile.
  EXPECT_FLOAT_EQ(e.properties[ElementProp::kCandela], 390);
  EXPECT_FLOAT_EQ(e.profile[0], 1);
  EXPECT_FLOAT_EQ(e.profile[1], 1);
  EXPECT_FLOAT_EQ(e.profile[2], 370.0f / 390.0f);
  EXPECT_FLOAT_EQ(e.profile[18], 50.0f / 390.0f);
}

// Tilt data is read by its count, however its lists are wrapped; the
// candela multiplier scales the peak.
TEST(IESFile, TiltDataAndMultiplier) {
  // Seven angles and seven factors are each split over two lines. A reader that took one line for
  // each list would go on in the wrong place and misread the lamp line.
  const std::string wrapped = "TILT=INCLUDE\n1\n7\n0 15 30 45\n60 75 90\n1 .95 .9 .85\n.8 .75 .7\n";
  // The keyword is also accepted in lower case and with a blank after it.
  const std::string fourLines = "tilt=include \n1\n3\n0 45 90\n1 .9 .8\n";
  for (const std::string& tilt : {wrapped, fourLines}) {
    RecordingHost host;
    ElementRecord e = Light("Before");
    ASSERT_EQ(ReadIESFile(host, WriteText("tilt.ies", FallingFile(tilt)), e), 1) << tilt;
    // The same values are expected as without tilt data, so the tilt factors are passed over and
    // not applied to the candela values.
    ExpectFalling(e);
  }
  RecordingHost host;
  ElementRecord e = Light("Before");
  ASSERT_EQ(ReadIESFile(host, WriteText("scaled.ies", FallingFile("TILT=NONE\n", "2.5")), e), 1);
  // The multiplier of 2.5 turns the peak of 200 into 500, while the profile stays the same because
  // it is relative to the peak.
  ExpectFalling(e, 500);
}

// Several horizontal planes: the user is told only the first is read; Cancel
// stops after the type and the name.
TEST(IESFile, SeveralHorizontalPlanes) {
  // Three vertical angles by two horizontal ones. The second plane is all 7, so any value taken
  // from it would show.
  std::string text =
      "Two Planes\nTILT=NONE\n1 1000 1 3 2 1 1 0 0 0\n1 1 20\n0 90 180\n0 90\n100 50 0\n7 7 7\n";
  for (int answer : {LibraryHost::kResultOk, LibraryHost::kResultCancel}) {
    RecordingHost host;
    host.answer = answer;
    ElementRecord e = Light("Before");
    // Starts as a wall with a peak of 11, so that both what Cancel still changes and what it
    // leaves can be seen.
    e.type = kElementWall;
    e.properties[ElementProp::kCandela] = 11;
    // Cancel also gives 1, so the result alone does not tell whether the light values were read.
    ASSERT_EQ(ReadIESFile(host, WriteText("planes.ies", text), e), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Multiple horizontal angles are defined in this IES data file.  Only the first set "
              "will be read.");
    EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kButtonsOkCancel);
    EXPECT_EQ(e.type, kElementLight);
    EXPECT_STREQ(e.name, "TwoPlanes");
    if (answer == LibraryHost::kResultOk) {
      EXPECT_FLOAT_EQ(e.properties[ElementProp::kCandela], 100);
      EXPECT_FLOAT_EQ(e.properties[ElementProp::kElectricity], 20);
      // Index 9 is 90 degrees, the middle angle of the file: 50 / 100.
      EXPECT_FLOAT_EQ(e.profile[9], 0.5f);
    } else {
      EXPECT_FLOAT_EQ(e.properties[ElementProp::kCandela], 11);
      EXPECT_EQ(e.properties[ElementProp::kElectricity], 0);
    }
  }
}

// Files that are not photometry are refused with a message, and the element
// is left exactly as it was.
TEST(IESFile, GarbageIsRefused) {
  // With a proper lamp line between them, head and tail make a complete file of two vertical
  // angles. Most cases spoil just that line, so the refusal comes from the fault they name.
  const std::string head = "Bad\nTILT=NONE\n";
  const std::string tail = "1 1 60\n0 90\n0\n100 0\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no tilt line", "Light\n[TEST] x\n1 1000 1 2 1 1 1 0 0 0\n" + tail},
      {"no vertical angles", head + "1 1000 1 0 1 1 1 0 0 0\n" + tail},
      {"negative count", head + "1 1000 1 -3 1 1 1 0 0 0\n" + tail},
      {"huge count", head + "1 1000 1 1000000000 1 1 1 0 0 0\n" + tail},
      {"fractional count", head + "1 1000 1 2.5 1 1 1 0 0 0\n" + tail},
      {"no horizontal angle", head + "1 1000 1 2 0 1 1 0 0 0\n" + tail},
      {"huge horizontal count", head + "1 1000 1 2 99999999 1 1 0 0 0\n" + tail},
      {"zero multiplier", head + "1 1000 0 2 1 1 1 0 0 0\n" + tail},
      {"words for numbers", head + "1 1000 one 2 1 1 1 0 0 0\n" + tail},
      {"candela cut short", head + "1 1000 1 2 1 1 1 0 0 0\n1 1 60\n0 90\n0\n100\n"},
      {"angles cut short", head + "1 1000 1 2 1 1 1 0 0 0\n1 1 60\n0"},
      {"no ballast line", head + "1 1000 1 2 1 1 1 0 0 0\n"},
      {"overflowing number", head + "1 1000 1 2 1 1 1 0 0 0\n1 1 60\n0 90\n0\n1e999 0\n"},
      {"huge tilt count", "Bad\nTILT=INCLUDE\n1\n1000000000\n0 90\n1 1\n1 1000 1 2 1 1 1 0 0 0\n" + tail},
      {"tilt cut short", "Bad\nTILT=INCLUDE\n1\n3\n0 45 90\n1 .9\n"},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    ElementRecord e = Light("Kept");
    e.properties[ElementProp::kCandela] = 42;
    e.profile[3] = 0.25f;
    ElementRecord before = e;
    // Every case writes over the same file, and the host and the element are new each time, so
    // nothing carries over.
    EXPECT_EQ(ReadIESFile(host, WriteText("bad.ies", c.text), e), 0) << c.what;
    // Compares the whole record byte by byte, so a reader that had filled in the type or the name
    // before finding the fault would be caught.
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0) << c.what;
    // Exactly one message: a fault must not be reported twice on its way out.
    ASSERT_EQ(host.messages.size(), 1u) << c.what;
    EXPECT_EQ(host.messages[0].icon, LibraryHost::kIconWarning) << c.what;
    // The status text has to be cleared on the failing path as well.
    EXPECT_EQ(host.statuses.back(), "|") << c.what;
  }
}

// A missing file reads as nothing, quietly; an export that cannot be written
// says so (a silent failure would leave the user believing it saved).
TEST(IESFile, MissingFilesGiveZeroQuietlyAndAFailedExportSaysSo) {
  RecordingHost host;
  ElementRecord e = Light("Kept");
  EXPECT_EQ(ReadIESFile(host, PathIn("none.ies"), e), 0);
  EXPECT_TRUE(host.messages.empty());
  // The folder does not exist, so the file cannot be created.
  const std::string unwritable = PathIn("no/such/folder/x.ies");
  EXPECT_EQ(WriteIESFile(host, unwritable, e), 0);
  EXPECT_STREQ(e.name, "Kept");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find(unwritable), std::string::npos) << host.messages[0].text;
  // For an error message this field holds the kind of error, not a set of buttons.
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorDisk);
}

TEST(IESFile, DecimalCommaLocaleChangesNothing) {
  ASSERT_TRUE(olx::testing::SetDecimalCommaLocale()) << "no decimal-comma locale could be made";
  RecordingHost host;
  ElementRecord e = Light("Comma");
  e.properties[ElementProp::kCandela] = 12.5f;
  e.profile[0] = 1;
  std::string path = PathIn("comma.ies");
  // The results are kept and checked only after the locale is restored: a failing ASSERT leaves
  // the test at once and would hand the decimal comma on to the tests that follow.
  int written = WriteIESFile(host, path, e);
  ElementRecord falling = Light("Before");
  int read = ReadIESFile(host, WriteText("falling.ies", FallingFile()), falling);
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(written, 1);
  ASSERT_EQ(read, 1);
  std::string text = ReadText(path);
  // The lumens for a peak of 12.5 are 12.5 * 4 * pi = 157.08, written with a point.
  EXPECT_NE(text.find("  1 157.08  1  19"), std::string::npos) << text;
  EXPECT_NE(text.find("\t12.500  0.000"), std::string::npos) << text;
  ExpectFalling(falling);
}
