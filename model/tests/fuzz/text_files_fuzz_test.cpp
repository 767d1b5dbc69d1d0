// Mutations of the text files users bring in: the text model and transfer
// file (pasted and imported), schedule and profile texts, IES files and
// "elm:" material texts.
// Every read ends; a refused file leaves what it would have changed as it
// was, and an accepted text model leaves a model whose indices all hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "libraries/element_library.h"
#include "libraries/ies_file.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"
#include "libraries/schedule_files.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "model/text_transfer.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::Bytes;
using olx::testing::WriteBytes;

// Where a changed byte matters most in a text: the starts of its lines and
// the first characters of each.
std::vector<size_t> LineStarts(const Bytes& text) {
  // Offsets come in reading order, and the six from one line start run on over a line break, so
  // short lines give repeats: "ab\ncd" yields 0 1 2 3 4 and then 3 4. An empty text yields none.
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size(); ++i)
    if (i == 0 || text[i - 1] == '\n')
      for (size_t k = i; k < i + 6 && k < text.size(); ++k) at.push_back(k);
  return at;
}

// Copies by length and adds no terminating zero, so the data handed on ends exactly where the text
// does.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A transfer file as the program writes it: a whole zone, a wall with a
// window that links to it, a floor, a grouped light and an element block.
const char* const kTransferText =
    "// ORIELUX TEMPORARY CUT/PASTE FILE\n"
    "// Created by: Orielux\n"
    "// On: 12:00 1st January\n\n"
    "\nZONE { \n"
    "\tnewname:    Kitchen\n"
    "\tflags:      64\n"
    "\tnewcolor:   16777215 12632256 8421504\n"
    "\tactivity:   1 2\n"
    "\thvac:       0.9500 26.00 18.00 8 18 9 17\n"
    "\tgains:      10.0000 5.0000 0.5000 1.0000\n"
    "\tschedule1:   Office\n"
    "\tarea:       94.0000 20.0000\n"
    "\tpower:      1.5000 2.5000\n"
    "\tseating:    4 80 1\n"
    "\tvolume:     60.0000 1 0\n"
    "\t}\n\n"
    "\nENTITY { \n"
    "\tflags:      1036\n"
    "\tvector:     0.000 0.000 0.000 \n"
    "\tvertex:     0.000 0.000 0.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tvertex:     5000.000 0.000 0.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tvertex:     5000.000 0.000 3000.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tvertex:     0.000 0.000 3000.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\telement:    4\n"
    "\tmaterial:   Brick  1  16.000000  15.000000  0.000000  0.000000  0\n"
    "\toperation:  8  18\n"
    "\tattributes:\t15.0000  10.5000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  \n"
    "\t}\n\n"
    "\nENTITY { \n"
    "\tflags:      2444\n"
    "\tvertex:     1000.000 0.000 1000.000 \n"
    "\tnode:       1  0.000  8  0\n"
    "\tvertex:     4000.000 0.000 1000.000 \n"
    "\tnode:       1  0.000  8  1\n"
    "\tvertex:     4000.000 0.000 2500.000 \n"
    "\tnode:       1  0.000  8  2\n"
    "\tvertex:     1000.000 0.000 2500.000 \n"
    "\tnode:       1  0.000  8  3\n"
    "\tlink:       0\n"
    "\telement:    6\n"
    "\tmaterial:   Glass  1  9.000000  4.500000  0.000000  0.000000  0\n"
    "\t}\n\n"
    "\nENTITY { \n"
    "\tflags:      12\n"
    "\tvertex:     0.000 0.000 0.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tvertex:     5000.000 4000.000 0.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tvertex:     0.000 4000.000 0.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tgroup:      0\n"
    "\telement:    2\n"
    "\tcentre:     1666.666667  2666.666667  0.000000\n"
    "\tnormal:     0.000000  0.000000  1.000000\n"
    "\tplane:      0.000000  0.000000  1.000000  0.000000  3\n"
    "\t}\n\n"
    "\nENTITY { \n"
    "\tflags:      1\n"
    "\tzone:       Kitchen\n"
    "\tvertex:     2500.000 2000.000 2800.000 \n"
    "\tnode:       0  0.000  0  -1\n"
    "\tgroup:      2\n"
    "\telement:    11\n"
    "\t}\n\n"
    "\nELEMENT {\n"
    "\tname: Pendant\n"
    "\ttype: 11\n"
    "}\n";

// A model to paste into: one zone with one floor, its libraries, and its own
// undo sink.
struct PasteTarget : ModelFixtureParts {
  LibraryClass library;
  ScheduleClass schedules;
  // Filled with the addresses of the two libraries above, so it is good for as long as this target
  // lives and stays in place.
  TextTransferContext context;
  PasteTarget() {
    std::string zone = "Existing";
    model.currentZone = model.AddZone(zone);
    // This floor already takes an object index when a file is read, so the file's own numbers,
    // such as the "link: 0" by which the window names its wall, cannot be used as they stand.
    AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
    library.NewLibrary();
    // Same name as in the "schedule1: Office" line of the transfer text, so the unchanged file
    // names a schedule this library holds, while a mutated name may miss it.
    ScheduleRecord office{};
    std::strcpy(office.name, "Office");
    schedules.AddSchedule(office);
    context.elements = &library;
    context.schedules = &schedules;
    messages.answers.clear();
  }
  // Every index the model keeps points where it may.
  void ExpectConsistent(const char* what) {
    // The counts are taken once, after the read, and serve as the bounds for the checks below.
    const int objects = model.objects.Count(), nodes = model.nodes.Count(), zones = model.zones.Count();
    for (int i = 0; i < objects; ++i) {
      const ObjectData& o = model.objects[i];
      // The node range is half open: lastNode is one past the object's last node, so it may equal
      // the node count, and firstNode == lastNode is an object without nodes.
      EXPECT_TRUE(o.firstNode >= 0 && o.firstNode <= o.lastNode && o.lastNode <= nodes) << what << " object " << i;
      EXPECT_TRUE(o.zone >= 0 && o.zone < zones) << what << " object " << i;
      // -1 stands for no link. An object linked to itself fails too, although its index is in
      // range.
      EXPECT_TRUE(o.link == -1 || (o.link >= 0 && o.link < objects && o.link != i)) << what << " object " << i;
      EXPECT_TRUE(o.group == -1 || (o.group >= 0 && o.group < objects)) << what << " object " << i;
      // A failed EXPECT does not stop the loop, so the range is clamped here: an object with bad
      // bounds is reported above and still does not make this check index outside the nodes.
      for (int n = std::max(0, o.firstNode); n < std::min(o.lastNode, nodes); ++n)
        EXPECT_TRUE(model.nodes[n].link >= -1 && model.nodes[n].link < nodes) << what << " node " << n;
    }
  }
};

// First proves that the unchanged text is read, then feeds its mutants through the same reader in
// both modes. Each mutant gets its own target, and the return value decides whether the model must
// have kept its counts or must be consistent.
TEST(TextFilesFuzz, TransferAndTextModelFiles) {
  const Bytes original = BytesOf(kTransferText);
  const std::string path = olx::testing::TestFolder() + "/mutant.mod";
  {  // The file itself is read whole.
    PasteTarget t;
    WriteBytes(path, original);
    // An ASSERT, because mutants of a text that is refused to begin with would say nothing about
    // the reader.
    ASSERT_EQ(ReadTextModelFile(t.model, path, -1, t.context), 1);
    // The target's own floor plus the four ENTITY blocks: wall, window, floor and light.
    EXPECT_EQ(t.model.objects.Count(), 5);
    EXPECT_EQ(t.model.zones.Count(), 3);
    t.ExpectConsistent("original");
  }
  for (int mode : {-1, 0}) {
    // Adding 1 keeps the seed offset from going negative: mode -1 draws from seed 4242 and mode 0
    // from 4243, so the two modes see different mutants and a failure can be repeated.
    const auto counts = olx::testing::ForEachMutation(
        original, LineStarts(original), 4242u + uint32_t(mode + 1), 150, 600, [&](const Bytes& mutant) {
          // Built anew for each mutant; otherwise objects from an accepted one would still be
          // there when the next is read.
          PasteTarget t;
          WriteBytes(path, mutant);
          // Taken before the read, since a refusal is judged by comparing against them.
          const int objects = t.model.objects.Count(), zones = t.model.zones.Count(), nodes = t.model.nodes.Count();
          if (ReadTextModelFile(t.model, path, mode, t.context) == 0) {
            EXPECT_EQ(t.model.objects.Count(), objects) << "a refused file added objects";
            EXPECT_EQ(t.model.zones.Count(), zones) << "a refused file added zones";
            EXPECT_EQ(t.model.nodes.Count(), nodes) << "a refused file added nodes";
            return false;
          }
          t.ExpectConsistent("accepted");
          return true;
        });
    // Guards the test itself: if nearly all mutants fell on one side, the checks of the other
    // branch would hardly run and the test would pass without showing much.
    EXPECT_GT(counts.refused, 50) << mode;
    EXPECT_GT(counts.accepted, 20) << mode;
  }
}

// Both texts are made by the program's own formatters from one filled schedule, then mutated and
// parsed from memory. The parsers must be all or nothing: a result other than Ok leaves the
// caller's record byte for byte as it was.
TEST(TextFilesFuzz, ScheduleAndProfileTexts) {
  ScheduleRecord schedule{};
  std::strcpy(schedule.name, "Office");
  for (int t = 0; t < 12; ++t) {
    std::snprintf(schedule.dayTypes[t].name, sizeof schedule.dayTypes[t].name, "Day type %d", t + 1);
    // Gives all 288 hours a different value: day type 0 starts at 0, day type 3 at 72 * 30 = 2160,
    // and the last hour of type 11 is 287 * 30 = 8610, well inside uint16_t.
    for (int h = 0; h < 24; ++h) schedule.dayTypes[t].values[h] = uint16_t((t * 24 + h) * 30);
  }
  // Cycles through the twelve day types, so every one is in use: day 11 has type 11, day 12 type 0
  // again, and day 364 type 4.
  for (int d = 0; d < 365; ++d) schedule.dayMap[d] = int8_t(d % 12);
  const Bytes sch = BytesOf(FormatScheduleTextFile(schedule, "Orielux", "12:00 1st January"));
  const Bytes pfl = BytesOf(FormatProfileFile(schedule.dayTypes[3], "Orielux", "12:00 1st January"));

  // Shared by both formats; `parse` returns true for an accepted text. The view it gets points
  // into the mutant's bytes, is not zero-terminated and must not be kept after the call.
  auto run = [](const Bytes& original, uint32_t seed, auto parse) {
    const auto counts = olx::testing::ForEachMutation(original, LineStarts(original), seed, 150, 600, [&](const Bytes& m) {
      return parse(std::string_view(reinterpret_cast<const char*>(m.data()), m.size()));
    });
    EXPECT_GT(counts.refused, 20);
    EXPECT_GT(counts.accepted, 20);
  };
  run(sch, 7u, [](std::string_view text) {
    ScheduleRecord r{}, before{};
    // A pattern instead of zeros, so that a parser which clears the record before refusing is
    // caught. Copying with memcpy carries the padding bytes along, which the memcmp below compares
    // as well.
    std::memset(&r, 0x5A, sizeof r);
    std::memcpy(&before, &r, sizeof r);
    if (ParseScheduleTextFile(text, r) != ScheduleTextResult::Ok) {
      EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "a refused schedule text changed the record";
      return false;
    }
    // Day types are kept as their low byte: one outside 0 to 11 gives the
    // caller's default, never a read outside the day types.
    ScheduleClass library(nullptr);
    library.NewLibrary();
    // Puts the accepted record where the program would look values up, so that a bad day map is
    // tried through GetValue and not just inspected.
    const int s = library.AddSchedule(r);
    for (int d = 0; d < 365; ++d) {
      if (r.dayMap[d] < 0 || r.dayMap[d] > 11) {
        // The default is negative while day type values are stored unsigned, so -7 coming back
        // shows that no stored value was used.
        EXPECT_EQ(library.GetValue(s, d, 8, -7.0f), -7.0f) << "day " << d;
      }
    }
    return true;
  });
  run(pfl, 8u, [](std::string_view text) {
    DayProfile p{}, before{};
    // Same pattern and byte comparison as for the schedule, here for a single day profile.
    std::memset(&p, 0x5A, sizeof p);
    std::memcpy(&before, &p, sizeof p);
    if (ParseProfileFile(text, p) != ScheduleTextResult::Ok) {
      EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "a refused profile changed the record";
      return false;
    }
    return true;
  });
}

// Writes each mutant of `original` (drawn from `seed`) to `path` and reads it
// as an IES file: a refused one leaves the element as it was, a read one has
// finite profile values and passes `check`.
olx::testing::MutationCounts IesMutations(const Bytes& original, const std::string& path, uint32_t seed,
                                          const std::function<void(const ElementRecord&)>& check) {
  // The reader takes a path, so every mutant goes through the disk and overwrites the one before
  // it.
  return olx::testing::ForEachMutation(original, LineStarts(original), seed, 150, 600, [&](const Bytes& m) {
    WriteBytes(path, m);
    ElementRecord e{}, before{};
    InitElementRecord(e);
    // The snapshot follows InitElementRecord, because the initialised element is the state a
    // refusal has to preserve.
    std::memcpy(&before, &e, sizeof e);
    if (ReadIESFile(SilentLibraryHost(), path, e) == 0) {
      EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0) << "a refused IES file changed the element";
      return false;
    }
    check(e);
    // Digits changed in a number can make it overflow or turn a divisor into zero, and an infinity
    // or NaN in the profile would spread into whatever is computed from it.
    for (int i = 0; i < 19; ++i) EXPECT_TRUE(std::isfinite(e.profile[i])) << i;
    return true;
  });
}

// The text to mutate comes from the program's own writer, so this covers the layout it produces;
// the maker's layout has its own test below.
TEST(TextFilesFuzz, IesFiles) {
  const std::string written = olx::testing::TestFolder() + "/lamp.ies";
  ElementRecord lamp{};
  InitElementRecord(lamp);
  std::strcpy(lamp.name, "Pendant");
  lamp.type = 11;
  // Falls evenly from 100 at index 0 to 10 at index 18, so all values are finite and none is zero.
  for (int i = 0; i < 19; ++i) lamp.profile[i] = 100.0f - float(i) * 5.0f;
  // Has to succeed before going on, as the bytes to mutate are read back from this file.
  ASSERT_EQ(WriteIESFile(SilentLibraryHost(), written, lamp), 1);
  const Bytes original = olx::testing::ReadBytes(written);
  const std::string path = olx::testing::TestFolder() + "/mutant.ies";
  const auto counts = IesMutations(original, path, 9u, [](const ElementRecord&) {});
  EXPECT_GT(counts.refused, 20);
  EXPECT_GT(counts.accepted, 20);
}

// A maker's file with the format's tag and keyword lines, whose name comes
// from its [LUMINAIRE] line: mutated, it is read or refused whole.
TEST(TextFilesFuzz, IesMakerFiles) {
  // The counts agree with the lists: ten vertical angles from 0 to 90, one horizontal angle and
  // ten candela values. A mutant can break that agreement, leaving fewer or more numbers than
  // announced.
  const Bytes original = BytesOf(
      "IESNA:LM-63-2002\r\n[TEST] 1\r\n[LUMCAT] DL-1\r\n[LUMINAIRE] Recessed downlight, 150 mm\r\nTILT=NONE\r\n"
      "1 2000 1.0 10 1 1 2 -0.15 0 0.05\r\n1.0 1.0 18.5\r\n0 10 20 30 40 50 60 70 80 90\r\n0\r\n"
      "1200 1172.8 1093.1 967.1 804.6 618.4 424.3 240 86.8 0\r\n");
  const std::string path = olx::testing::TestFolder() + "/maker.ies";
  const auto counts = IesMutations(original, path, 11u, [](const ElementRecord& e) {
    // The name comes from text of any length but lives in a fixed array, so its terminator must
    // lie within that array.
    EXPECT_NE(std::memchr(e.name, '\0', sizeof e.name), nullptr);
  });
  EXPECT_GT(counts.refused, 20);
  EXPECT_GT(counts.accepted, 20);
}

// Imports each mutant into a list that already holds one material, so that a refusal can be seen
// to leave the list alone.
TEST(TextFilesFuzz, MaterialTexts) {
  const Bytes original = BytesOf(
      "; materials\n"
      "elm: 2100 840 1.4 100 2 Dense concrete\n"
      "elm: 30 1400 0.035 60 4 Mineral wool\n"
      "elm: 950 840 0.16 13 7 Plasterboard\n"
      "elm: 1700 800 0.84 110 1 Brick outer leaf\n");
  const std::string path = olx::testing::TestFolder() + "/mutant.txt";
  const auto counts = olx::testing::ForEachMutation(original, LineStarts(original), 10u, 150, 600, [&](const Bytes& m) {
    WriteBytes(path, m);
    MaterialClass materials;
    materials.NewLibrary();
    LayerMaterialRecord kept{};
    std::strcpy(kept.name, "Kept");
    materials.AddMaterial(kept);
    const int before = materials.GetMaterialCount();
    if (materials.ImportMaterialText(path, 1) == 0) {
      EXPECT_EQ(materials.GetMaterialCount(), before) << "a refused text changed the list";
      // FindMaterial gives an index, so 0 means that "Kept" is still in first place.
      EXPECT_EQ(materials.FindMaterial("Kept"), 0);
      return false;
    }
    // Walks the whole list, the material from before the import included, and expects each index
    // below the count to be readable.
    for (int i = 0; i < materials.GetMaterialCount(); ++i) {
      LayerMaterialRecord r{};
      EXPECT_EQ(materials.GetMaterial(i, r), 1);
      EXPECT_NE(std::memchr(r.name, 0, sizeof r.name), nullptr) << "an unterminated name";
    }
    return true;
  });
  EXPECT_GT(counts.refused, 20);
  EXPECT_GT(counts.accepted, 20);
}

}  // namespace
