// Mutations of a valid file of each reader (DXF, a DXF of blocks and curves,
// a DXF that repeats blocks of curves, 3DS, STL in text and binary, Radiance scene, segment, HP-GL): cuts and changed bytes drawn from the suite's 15-bit
// generator with fixed seeds. Every import must end without a crash or a
// hang; a refused file leaves the model as it was, an accepted one leaves a
// model whose objects name valid zones and nodes at finite points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "testing/chunk_bytes.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ChunkBytes;
using olx::testing::RawBytes;

using olx::testing::Bytes;


// Builds the file from the inside out, because in 3DS an outer chunk's length covers the chunks
// inside it. The result is one mesh of two faces, a material, a lamp and a camera, so that cuts
// and changed bytes fall in chunks of each sort and in nested lengths.
std::string ThreeDs() {
  // The casts fix the width of each field: the counts and indices here are 16 bits, the
  // coordinates 32-bit floats.
  std::string vertices = RawBytes(uint16_t(4));
  const float v[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  for (const auto& p : v) vertices += RawBytes(p[0]) + RawBytes(p[1]) + RawBytes(p[2]);
  // Two faces of three vertex indices and a flags word each, 0 1 2 and 0 2 3, sharing the edge
  // from 0 to 2. The valid file names only vertices 0 to 3 of the four; a changed count or index
  // byte can point past them.
  std::string faces = RawBytes(uint16_t(2)) + RawBytes(uint16_t(0)) + RawBytes(uint16_t(1)) + RawBytes(uint16_t(2)) + RawBytes(uint16_t(0)) +
                      RawBytes(uint16_t(0)) + RawBytes(uint16_t(2)) + RawBytes(uint16_t(3)) + RawBytes(uint16_t(0));
  // The material group sits inside the face chunk, after the face list, and lists one face, index
  // 1, so face 0 has no material. The explicit length 4 keeps the closing zero of the name, which
  // a string made from the bare literal would drop.
  faces += ChunkBytes(0x4130, std::string("Red\0", 4) + RawBytes(uint16_t(1)) + RawBytes(uint16_t(1)));
  const std::string mesh = ChunkBytes(0x4100, ChunkBytes(0x4110, vertices) + ChunkBytes(0x4120, faces));
  // The three colour bytes hold no zero, so here the bare literal passes whole without a length.
  const std::string colour = ChunkBytes(0x0011, "\xC0\x20\x20");
  const std::string material = ChunkBytes(0xAFFF, ChunkBytes(0xA000, std::string("Red\0", 4)) + ChunkBytes(0xA010, colour) +
                                                 ChunkBytes(0xA040, ChunkBytes(0x0030, RawBytes(int16_t(40)))));
  // The light has a colour chunk and a spot chunk nested after its own three position floats, so a
  // reader has to take the fixed fields first and then walk the rest as chunks.
  const std::string light =
      ChunkBytes(0x4600, RawBytes(1.0f) + RawBytes(2.0f) + RawBytes(3.0f) + ChunkBytes(0x0010, RawBytes(1.0f) + RawBytes(1.0f) + RawBytes(1.0f)) +
                        ChunkBytes(0x4610, RawBytes(0.0f) + RawBytes(0.0f) + RawBytes(0.0f) + RawBytes(30.0f) + RawBytes(40.0f)));
  // The 24 zero bytes take the place of six floats, with two more floats after them.
  const std::string camera = ChunkBytes(0x4700, std::string(24, '\0') + RawBytes(0.0f) + RawBytes(50.0f));
  const std::string editor = ChunkBytes(0x3D3D, material + ChunkBytes(0x4000, std::string("Box\0", 4) + mesh) +
                                               ChunkBytes(0x4000, std::string("Lamp\0", 5) + light) +
                                               ChunkBytes(0x4000, std::string("Cam\0", 4) + camera));
  // The outermost chunk spans the whole file, so any cut leaves its stated length longer than the
  // bytes that remain.
  return ChunkBytes(0x4D4D, editor);
}

// One drawing with many entity kinds, each with few groups. The first POLYLINE is a 2 by 2 mesh,
// so its four vertices fit exactly. The second is a polyface: vertices flagged 192 hold points,
// those flagged 128 hold faces that count points from 1, and the -3 means point 3 with the edge
// from it hidden.
const char* const kDxf =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nWALLS\n 39\n2500\n 10\n0\n 20\n0\n 30\n0\n 11\n4000\n 21\n0\n 31\n0\n"
    "  0\n3DFACE\n  8\nROOF\n 10\n0\n 20\n0\n 30\n3\n 11\n1\n 21\n0\n 31\n3\n 12\n1\n 22\n1\n 32\n3\n 13\n0\n 23\n1\n 33\n3\n"
    "  0\nCIRCLE\n  8\nC\n 10\n0\n 20\n0\n 30\n0\n 40\n500\n 39\n100\n"
    "  0\nARC\n  8\nC\n 10\n0\n 20\n0\n 30\n0\n 40\n500\n 50\n10\n 51\n200\n"
    "  0\nSOLID\n  8\nS\n 39\n10\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n1\n 32\n0\n 13\n1\n 23\n1\n 33\n0\n"
    "  0\nLWPOLYLINE\n  8\nROOM\n 70\n1\n 39\n3000\n 10\n0\n 20\n0\n 10\n10\n 20\n0\n 10\n10\n 20\n10\n"
    "  0\nSPLINE\n  8\nS\n 70\n16\n 10\n0\n 20\n0\n 30\n0\n 10\n5\n 20\n5\n 30\n0\n"
    "  0\nPOLYLINE\n  8\nM\n 66\n1\n 70\n17\n 71\n2\n 72\n2\n"
    "  0\nVERTEX\n  8\nM\n 10\n0\n 20\n0\n 30\n0\n 70\n64\n  0\nVERTEX\n  8\nM\n 10\n1\n 20\n0\n 30\n0\n 70\n64\n"
    "  0\nVERTEX\n  8\nM\n 10\n0\n 20\n1\n 30\n0\n 70\n64\n  0\nVERTEX\n  8\nM\n 10\n1\n 20\n1\n 30\n1\n 70\n64\n"
    "  0\nSEQEND\n"
    "  0\nPOLYLINE\n  8\nP\n 66\n1\n 70\n64\n"
    "  0\nVERTEX\n  8\nP\n 10\n0\n 20\n0\n 30\n0\n 70\n192\n  0\nVERTEX\n  8\nP\n 10\n1\n 20\n0\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  8\nP\n 10\n1\n 20\n1\n 30\n0\n 70\n192\n  0\nVERTEX\n  8\nP\n 10\n0\n 20\n1\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  8\nP\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n1\n 72\n2\n 73\n-3\n"
    "  0\nVERTEX\n  8\nP\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n3\n 72\n4\n 73\n1\n"
    "  0\nSEQEND\n"
    "  0\nPOINT\n  8\nP\n 10\n5\n 20\n5\n 30\n5\n"
    "  0\nENDSEC\n  0\nEOF\n";

// The drawing's header, nested and arrayed block references, object
// coordinate systems, bulges, an ellipse, splines by control and by fit
// points, and paper space.
const char* const kDxfBlocks =
    "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n6\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nLEAF\n 70\n0\n 10\n1\n 20\n0\n 30\n0\n"
    "  0\n3DFACE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n2\n 21\n0\n 31\n0\n 12\n2\n 22\n2\n 32\n0\n 13\n0\n 23\n2\n 33\n0\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n3\n 70\n1\n 10\n0\n 20\n0\n 42\n0.5\n 10\n4\n 20\n0\n 10\n4\n 20\n3\n 42\n-1\n"
    "  0\nENDBLK\n  8\n0\n"
    "  0\nBLOCK\n  8\n0\n  2\nTREE\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nINSERT\n  8\n0\n  2\nLEAF\n 10\n5\n 20\n0\n 30\n0\n 41\n2\n 42\n-1\n 50\n30\n 70\n2\n 71\n2\n 44\n9\n 45\n9\n"
    "  0\nCIRCLE\n  8\nT\n 10\n0\n 20\n0\n 30\n2\n 40\n3\n210\n1\n220\n0\n230\n0\n"
    "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nINSERT\n  8\nTREES\n 66\n1\n  2\nTREE\n 10\n100\n 20\n50\n 30\n0\n 43\n3\n210\n0\n220\n0\n230\n-1\n"
    "  0\nATTRIB\n  8\nTREES\n  1\nOak\n  0\nSEQEND\n  8\nTREES\n"
    "  0\nPOLYLINE\n  8\nP\n 66\n1\n 10\n0\n 20\n0\n 30\n7\n 70\n1\n 39\n3\n210\n0.2\n220\n0.1\n230\n1\n"
    "  0\nVERTEX\n  8\nP\n 10\n0\n 20\n0\n 30\n0\n 42\n1\n  0\nVERTEX\n  8\nP\n 10\n6\n 20\n0\n 30\n0\n"
    "  0\nVERTEX\n  8\nP\n 10\n6\n 20\n6\n 30\n0\n  0\nSEQEND\n"
    "  0\nELLIPSE\n  8\nE\n 10\n0\n 20\n0\n 30\n0\n 11\n5\n 21\n0\n 31\n0\n 40\n0.5\n 41\n0\n 42\n3\n"
    "  0\nSPLINE\n  8\nS\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n"
    " 40\n1\n 40\n1\n 10\n0\n 20\n0\n 30\n0\n 10\n1\n 20\n3\n 30\n0\n 10\n3\n 20\n3\n 30\n1\n 10\n4\n 20\n0\n 30\n0\n"
    "  0\nSPLINE\n  8\nS\n 70\n8\n 71\n3\n 74\n4\n 11\n0\n 21\n0\n 31\n0\n 11\n2\n 21\n3\n 31\n0\n 11\n5\n 21\n2\n"
    " 31\n0\n 11\n7\n 21\n5\n 31\n0\n"
    "  0\nLINE\n  8\nSHEET\n 67\n1\n 10\n0\n 20\n0\n 30\n0\n 11\n9\n 21\n9\n 31\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Blocks that repeat curves: a block of a bulged outline and a spline,
// placed in an array by a block that a reference in the entities arrays
// again, a reference to a block the file does not have (inside a block and
// in the entities), and a block defined after the entities. Mutated counts
// and sizes must stay within what an import may make.
const char* const kDxfRepeats =
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nARCS\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n1\n 39\n2\n 10\n0\n 20\n0\n 42\n0.8\n 10\n6\n 20\n0\n 42\n-0.3\n"
    " 10\n6\n 20\n6\n 42\n1\n 10\n0\n 20\n6\n"
    "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n"
    " 40\n1\n 40\n1\n 10\n0\n 20\n0\n 30\n0\n 10\n1\n 20\n3\n 30\n0\n 10\n3\n 20\n3\n 30\n1\n 10\n4\n 20\n0\n 30\n0\n"
    "  0\nINSERT\n  8\n0\n  2\nGONE\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nENDBLK\n  8\n0\n"
    "  0\nBLOCK\n  8\n0\n  2\nROW\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nINSERT\n  8\n0\n  2\nARCS\n 10\n0\n 20\n0\n 30\n0\n 70\n9\n 71\n3\n 44\n10\n 45\n10\n"
    "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nINSERT\n  8\nA\n  2\nROW\n 10\n0\n 20\n0\n 30\n0\n 70\n4\n 71\n5\n 44\n100\n 45\n40\n"
    "  0\nINSERT\n  8\nA\n  2\nLATER\n 10\n1\n 20\n2\n 30\n0\n 41\n2\n"
    "  0\nINSERT\n  8\nA\n  2\nNOWHERE\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nLWPOLYLINE\n  8\nR\n 70\n1\n 39\n3\n 10\n0\n 20\n0\n 10\n0\n 20\n4\n 10\n4\n 20\n4\n 10\n4\n 20\n8\n"
    " 10\n8\n 20\n8\n 10\n8\n 20\n0\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nLATER\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\nINSERT\n  8\n0\n  2\nARCS\n 10\n0\n 20\n0\n 30\n0\n 50\n45\n"
    "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";

// A binary STL file of two triangles (the header begins with "solid").
std::string BinaryStl() {
  // Text STL also starts with "solid", so the first word cannot tell a reader which form it has.
  // The size can: 80 header bytes, 4 for the count and 50 for each triangle make 184 here.
  std::string text = "solid written as binary";
  text.resize(80, ' ');
  text += RawBytes(uint32_t(2));
  // Each row is the normal followed by three corners, in the order the file stores them.
  const float t[2][12] = {{0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1}};
  for (const auto& r : t) {
    for (float v : r) text += RawBytes(v);
    // The two-byte field that ends each triangle record brings its 48 bytes of floats to 50.
    text += RawBytes(uint16_t(0));
  }
  return text;
}

// One valid file and how to mutate it. The bytes are kept in a std::string because the binary
// files contain zeros.
struct Reader {
  const char* name;
  ForeignFormat format;
  std::string file;
  // Each row has a seed of its own, so adding or moving rows does not change the mutants of the
  // others.
  uint32_t seed;
};

// The parameter is an index into Readers().
class ReaderFuzz : public ::testing::TestWithParam<int> {};

// Builds the table afresh on each call. Its nine rows must agree with the range at the end of the
// file: a row beyond the range would not run, and an index beyond the rows would read past the
// vector.
std::vector<Reader> Readers() {
  return {
      {"DXF", ForeignFormat::kDxf, kDxf, 11},
      {"DXF blocks", ForeignFormat::kDxf, kDxfBlocks, 17},
      {"DXF repeated blocks", ForeignFormat::kDxf, kDxfRepeats, 18},
      {"binary STL", ForeignFormat::kStl, BinaryStl(), 19},
      {"3DS", ForeignFormat::k3ds, ThreeDs(), 12},
      {"STL", ForeignFormat::kStl,
       "solid a\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 1 1 0\n  endloop\n"
       " endfacet\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 1\n   vertex 1 0 1\n   vertex 1 1 1\n  endloop\n"
       " endfacet\nendsolid a\n",
       13},
      {"Radiance", ForeignFormat::kRadiance,
       "# scene\nvoid plastic red\n0\n0\n5 0.8 0.1 0.1 0.05 0.02\nred polygon w\n0\n0\n12 0 0 0 1 0 0 1 0 1 0 0 1\n"
       "void glass g\n0\n0\n3 .9 .9 .9\nred sphere s\n0\n0\n4 1 2 3 .5\nred cylinder c\n0\n0\n7 0 0 0 0 0 1 .1\n"
       "red polygon a 0 0 9 0 0 0 1 0 0 0 1 0 red polygon \"b c\" 0 0 9 0 0 1 1 0 1 0 1 1 # two on a line\n"
       "!xform -rz 90 -t 1 0 0 part.rad \\\n  -n x\nred ring r 0 0 8 0 0 0 0 0 1 0 .5 red alias d g\n",
       14},
      {"segment", ForeignFormat::kSegment, "segment 1 x 2 n 3\n10 20\n30 40\n50 60\nsegment 2 x 2 n 2\n1 2\n3 4\n", 15},
      {"HP-GL", ForeignFormat::kHpgl, "IN;SP1;PU0,0;PD100,0,100,100;PU;PR10,0;PD0,10,-5,-5;PU;PA;PD1,1,2,2;PU;", 16},
  };
}

// Imports the untouched file once, then each mutant into a new model, and checks the model
// according to the result. Refusal and acceptance are both right answers for a mutant; a crash
// needs no expectation, since it ends the test process.
TEST_P(ReaderFuzz, MutantsNeverCrashAndLeaveTheModelWholeOrUnchanged) {
  // This has to be a copy: the vector is a temporary, and a reference to its element would dangle
  // after this statement.
  const Reader r = Readers()[size_t(GetParam())];
  SCOPED_TRACE(r.name);
  Model3DClass model;
  LibraryClass library;
  // The catalog is built over the same library that the imports receive, so the model and the
  // checks below deal with one set of elements.
  LibraryElementCatalog catalog(library);
  RecordingMessages messages;
  model.SetMessageSink(&messages);
  model.SetElementCatalog(&catalog);
  model.NewModel();
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  ImportExportClass io;
  io.SetDXFOptions(kDxfDefaultOptions | kDxfLayerZones);
  // The name has no extension; the format is passed to the import explicitly. Each mutant
  // overwrites this one file.
  const std::string path = olx::testing::TestFolder() + "/mutant";
  const Bytes original(r.file.begin(), r.file.end());
  olx::testing::WriteBytes(path, original);
  // If the valid file were refused, its mutants would be likely to be refused for the same reason,
  // and the checks on accepted models would hardly run.
  ASSERT_EQ(ImportForeignFile(io, model, &library, r.format, path, 0, feedback), 1) << r.name;
  std::vector<size_t> interesting;
  // Line ends matter in the text formats, where groups and statements break. Every sixth byte is
  // added for files with few or no line ends: the 184 bytes of the binary STL give the 31 offsets
  // 0, 6, up to 180.
  for (size_t i = 0; i < original.size(); ++i)
    if (original[i] == '\n' || (i % 6) == 0) interesting.push_back(i);
  // The callback's result tells the mutation loop whether the mutant was accepted (true) or
  // refused (false).
  const auto counts = olx::testing::ForEachMutation(original, interesting, r.seed, 40, 200, [&](const Bytes& mutant) {
    olx::testing::WriteBytes(path, mutant);
    // Clears what an earlier accepted mutant left; the exact counts expected after a refusal
    // depend on it.
    model.NewModel();
    // The library is not reset between mutants, so its size is taken before each import rather
    // than compared with a fixed number.
    const int elements = library.GetCount();
    const int accepted = ImportForeignFile(io, model, &library, r.format, path, 0, feedback);
    if (!accepted) {
      EXPECT_EQ(model.GetObjectCount(), 0);
      // A new model already has one zone, so 1, not 0, means unchanged.
      EXPECT_EQ(model.GetZoneCount(), 1);
      EXPECT_EQ(model.GetNodeCount(), 0);
      // Elements such as materials that were read before the file was refused must not stay in the
      // library either.
      EXPECT_EQ(library.GetCount(), elements);
      return false;
    }
    for (int i = 0; i < model.GetObjectCount(); ++i) {
      const ObjectData& o = model.objects[i];
      EXPECT_TRUE(model.IsValidZone(o.zone));
      // lastNode may equal the node count: in a model of 4 nodes, 0 to 4 passes and 0 to 5 fails.
      EXPECT_TRUE(o.firstNode >= 0 && o.firstNode <= o.lastNode && o.lastNode <= model.GetNodeCount());
      // The count is read after the import, so elements the file itself added are within range.
      EXPECT_TRUE(o.material < library.GetCount());
    }
    // A changed byte can turn a stored float into an infinity or a NaN, and changed digits can
    // make a number too large for a float; neither may reach a node.
    for (int n = 0; n < model.GetNodeCount(); ++n) {
      const Vector3D p = model.nodes[n].position;
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    return true;
  });
  // Guards against a run that tried no mutants, in which the checks in the callback would pass
  // without being made.
  EXPECT_GT(counts.accepted + counts.refused, 0);
}

// Range leaves out its end, so this runs indices 0 to 8, one for each row of Readers(). Raise the
// 9 when a row is added.
INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzz, ::testing::Range(0, 9));

}  // namespace
