// The import run shared by every reader: an object that ends with no node
// is left out and counted in the import's message, and a file whose objects
// all had none is refused (nothing is reported as read).
#include <gtest/gtest.h>

#include <string>

#include "exchange/tests/support/exchange_fixture.h"

namespace olx::exchange::testing {
namespace {

class ImportRunTest : public ExchangeTest {};

TEST_F(ImportRunTest, ObjectsWithoutNodesAreLeftOutAndCountedInEveryReader) {
  struct Case {
    ForeignFormat format;
    const char* name;
    std::string text;
    int objects;
    const char* says;
  };
  const Case cases[] = {
      // A segment record of no nodes between two whole ones.
      {ForeignFormat::kSegment, "plan.seg", "segment 1 x 2 n 2\n1 2\n3 4\nsegment 2 x 2 n 0\nsegment 3 x 2 n 2\n5 6\n7 8\n",
       2, "1 object was left out of the segment import: it has no nodes."},
      {ForeignFormat::kSegment, "empty.seg", "segment 1 x 2 n 0\nsegment 2 x 2 n 0\n", 0,
       "No objects were found in the segment file: 2 objects in it had no nodes."},
      // A DXF polyline whose vertices never come, beside a line.
      {ForeignFormat::kDxf, "plan.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\nA\n66\n1\n70\n8\n0\nSEQEND\n0\nLINE\n8\nA\n10\n0\n20\n0\n30\n0\n11\n1\n"
       "21\n0\n31\n0\n0\nPOLYLINE\n8\nA\n66\n1\n70\n1\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
       1, "2 objects were left out of the DXF import: they have no nodes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    messages.shown.clear();
    EXPECT_EQ(ImportText(c.format, c.name, c.text), c.objects > 0 ? 1 : 0);
    EXPECT_EQ(model.GetObjectCount(), c.objects);
    for (int i = 0; i < model.GetObjectCount(); ++i) EXPECT_GT(model.GetObjectNodeCount(i), 0);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }
}

}  // namespace
}  // namespace olx::exchange::testing
