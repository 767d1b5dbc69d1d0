// Mutation tests of the readers of outside files: run files, batch render
// tables and Radiance pictures, cut short and with changed bytes, are read
// or refused with a reason, never crash, hang or read outside the file, and
// what was read stays within the limits of its fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"
#include "tools/radiance/batch_table.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/rif_file.h"

using namespace lumora;
using olx::testing::Bytes;

namespace {

// Copies by iterators, not as a C string, so zero bytes in pictures and mutants survive in both
// directions.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Offsets of every line start and '=' and ':' of a text: where a change matters most.
std::vector<size_t> Marks(const std::string& text) {
  // Commas are marked as well. For "a=1\nb" the offsets are 0, 1 and 4; a newline at the very end
  // adds none, so every offset lies inside the text.
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size(); ++i)
    if (i == 0 || text[i - 1] == '\n' || text[i] == '=' || text[i] == ':' || text[i] == ',') at.push_back(i);
  return at;
}

}  // namespace

// Mutates the text RifText writes for a filled state. A mutant must either be refused with a
// message or give a state whose fields keep their limits, whatever numbers or lengths the changed
// bytes spell.
TEST(LumoraReaderMutations, RunFilesAreReadOrRefusedSafely) {
  ToolState s;
  s.runName = "LUM";
  s.scenes = {"materials.rad", "room.rad", "sky.rad"};
  s.views = {"c1 -vtv -vp 1 2 1.5 -vd 0 1 0 -vu 0 0 1 -vh 60 -vv 45", "c2 -vtl -vp 5 5 10 -vd 0 0 -1"};
  s.advanced = true;
  s.renderOptions = "-ab 2 -ad 512";
  s.postType = kDaylightFactor;
  s.skyIlluminance = 10000;
  s.panorama.type = 1;
  const std::string original = RifText(s, {});
  const olx::testing::MutationCounts counts =
      olx::testing::ForEachMutation(Of(original), Marks(original), 0x71f, 200, 600, [](const Bytes& mutant) {
        // The return value sorts the mutant into accepted or refused, which feeds the counts
        // checked at the end. A fresh state for each mutant keeps values of one from reaching the
        // next.
        ToolState t;
        const RifReadResult r = ReadRifText(t, Text(mutant));
        if (!r.ok) {
          EXPECT_FALSE(r.error.empty());
          return false;
        }
        EXPECT_LE(t.views.size(), std::size_t(kMaxViews));
        for (const std::string& v : t.views) EXPECT_LE(v.size(), kMaxViewLength);
        EXPECT_LE(t.runName.size(), kMaxRunNameLength);
        EXPECT_LE(t.renderOptions.size(), kMaxRenderOptions);
        // Both ends are checked because changed bytes can also spell a negative or oversized
        // number.
        EXPECT_GE(t.postType, 0);
        EXPECT_LE(t.postType, int(kDaylightFactor));
        EXPECT_GE(t.finalFormat, 0);
        EXPECT_LE(t.finalFormat, int(kGifFile));
        EXPECT_GE(t.indirect, 0);
        EXPECT_LE(t.indirect, 9);
        // What was read writes again.
        EXPECT_FALSE(RifText(t, {}).empty());
        return true;
      });
  // Without an accepted mutant, the limits above would never have been tested.
  EXPECT_GT(counts.accepted, 0);
}

TEST(LumoraReaderMutations, BatchTablesAreReadOrRefusedSafely) {
  BatchTable t;
  t.rows.resize(3);
  // Cells with a comma, with quotes, with a blank and with nothing in them make the written table
  // depend on correct quoting.
  t.rows[0].cells = {"LUM_001", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", "15"};
  t.rows[1].cells = {"LUM_002", "", "21", "9 30", "-c", "1,5", "say \"hi\"", "0", ""};
  t.rows[2].cells = {"LUM_003", "6", "1", "8", "-u", "0", "0", "0", "5"};
  const std::string original = BrfText(t);
  const olx::testing::MutationCounts counts =
      olx::testing::ForEachMutation(Of(original), Marks(original), 0xb2f, 200, 600, [](const Bytes& mutant) {
        BatchTable r;
        const BrfReadResult result = ReadBrfText(r, Text(mutant));
        if (!result.ok) {
          EXPECT_FALSE(result.error.empty());
          // Even a refused table keeps one row, so code using it can count on a row being there.
          EXPECT_EQ(r.rows.size(), 1u);
          return false;
        }
        EXPECT_GE(r.rows.size(), 1u);
        // What was read writes and reads back alike.
        BatchTable again;
        EXPECT_TRUE(ReadBrfText(again, BrfText(r)).ok);
        EXPECT_EQ(again.rows.size(), r.rows.size());
        // The size check above does not stop the test, so the loop is bounded by both tables to
        // stay in range if they differ.
        for (std::size_t i = 0; i < r.rows.size() && i < again.rows.size(); ++i)
          EXPECT_EQ(again.rows[i].cells, r.rows[i].cells);
        return true;
      });
  EXPECT_GT(counts.accepted, 0);
}

// The size a picture file's header gives (which bounds what one start may
// open before anything is decoded) is the size the reader then decodes;
// a header that gives none is one the reader refuses.
TEST(LumoraReaderMutations, APicturesSizeFromItsHeaderIsTheSizeItIsReadWith) {
  std::string picture = "#?RADIANCE\nrpict -vf v.vf\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=0.5\n\n-Y 3 +X 40\n";
  for (int row = 0; row < 3; ++row) {
    // Each row opens with 2 2 and the width in two bytes, 0 x 256 + 40. Each of the four
    // components is then one run: a count byte of 128 + 40 and the value repeated 40 times.
    picture += std::string{2, 2, 0, 40};
    for (int component = 0; component < 4; ++component) picture += std::string{char(128 + 40), char(60 + row)};
  }
  const std::string path = olx::testing::TestFolder() + "/sized.hdr";
  std::vector<size_t> marks;
  // The header takes 74 bytes, so these marks cover all of it and the first 6 bytes of pixel data.
  // The picture has 110 bytes, which keeps every mark inside.
  for (size_t i = 0; i < 80; ++i) marks.push_back(i);
  const olx::testing::MutationCounts counts =
      olx::testing::ForEachMutation(Of(picture), marks, 0x51e, 100, 400, [&](const Bytes& mutant) {
        // The size reader takes a path and the picture reader takes bytes, so the mutant is put in
        // a file, overwritten each time, and both see the same content.
        olx::testing::WriteBytes(path, mutant);
        int width = 0, height = 0;
        std::string why;
        const bool sized = ReadRadiancePictureSize(path, width, height, &why);
        RadiancePicture r;
        const bool read = ReadRadiancePicture(Text(mutant), r, nullptr);
        if (!sized) {
          EXPECT_FALSE(why.empty());
          // This holds one way only: a good header may still be followed by damaged pixels, which
          // the reader then refuses.
          EXPECT_FALSE(read);
          return false;
        }
        // Widened before multiplying, since the product of two large int sizes could overflow.
        EXPECT_LE(std::int64_t(width) * height, kMaxPicturePixels);
        if (read) {
          EXPECT_EQ(width, r.width);
          EXPECT_EQ(height, r.height);
        }
        return read;
      });
  EXPECT_GT(counts.accepted, 0);
  EXPECT_GT(counts.refused, 0);
}

TEST(LumoraReaderMutations, PicturesAreReadOrRefusedSafely) {
  // A 16 x 12 picture with the adaptive encoding and one with flat pixels
  // and old repeat counts.
  RadiancePicture p;
  p.width = 16;
  p.height = 12;
  for (int i = 0; i < p.width * p.height; ++i) {
    p.rgb.push_back(float(i % 7) * 0.1f);
    p.rgb.push_back(float(i % 5) * 0.2f);
    p.rgb.push_back(0.5f);
  }
  p.header = "EXPOSURE=2\nrpict -i -ab 1\n";
  const std::string flat = RadiancePictureBytes(p);
  std::string adaptive = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 12 +X 16\n";
  for (int row = 0; row < 12; ++row) {
    adaptive += std::string{2, 2, 0, 16};
    // Every component must add up to 16 pixels: red is one run, green 16 literal bytes, blue a run
    // of 8 followed by 8 literals, and the exponent one run.
    adaptive += std::string{char(128 + 16), char(row * 10)};
    adaptive += std::string{16};
    for (int x = 0; x < 16; ++x) adaptive += char(x * 9);
    adaptive += std::string{char(128 + 8), 100, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    adaptive += std::string{char(128 + 16), char(129)};
  }
  std::string old = "#?RADIANCE\n\n-Y 2 +X 300\n";
  // One pixel, then a repeat of 43, then a second repeat in a row whose count is shifted by 8
  // bits, 1 x 256. Together 1 + 43 + 256 fill the width of 300.
  for (int row = 0; row < 2; ++row) old += std::string{10, 20, 30, char(128), 1, 1, 1, 43, 1, 1, 1, 1};
  for (const std::string& original : {flat, adaptive, old}) {
    RadiancePicture check;
    // The unchanged picture must be readable, or refusals of its mutants would prove nothing;
    // ASSERT ends the test here.
    ASSERT_TRUE(ReadRadiancePicture(original, check, nullptr));
    std::vector<size_t> marks;
    // The old-style picture has only 48 bytes, so the size limit is needed beside the 80.
    for (size_t i = 0; i < original.size() && i < 80; ++i) marks.push_back(i);
    const olx::testing::MutationCounts counts =
        olx::testing::ForEachMutation(Of(original), marks, 0x9c1, 150, 500, [](const Bytes& mutant) {
          RadiancePicture r;
          std::string error;
          if (!ReadRadiancePicture(Text(mutant), r, &error)) {
            EXPECT_FALSE(error.empty());
            // A refusal must not leave partly decoded pixels behind.
            EXPECT_TRUE(r.rgb.empty());
            return false;
          }
          EXPECT_EQ(r.rgb.size(), std::size_t(r.width) * std::size_t(r.height) * 3);
          EXPECT_LE(std::int64_t(r.width) * r.height, kMaxPicturePixels);
          // Accepted mutants can hold extreme values, so the exposure choice and tone mapping are
          // run on them too.
          const QImage shown = ToneMapped(r, AutomaticStops(r));
          EXPECT_EQ(shown.width(), r.width);
          return true;
        });
    EXPECT_GT(counts.accepted, 0);
  }
}
