// Drawings written by ezdxf at run time (exchange/tests/data/dxf_ezdxf.py):
// object coordinate systems, bulges, nested and arrayed block references,
// a model that is one reference, splines and the header's units, each read
// by our reader and compared shape by shape with ezdxf's own reading
// (closedness, area, extents).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf_geometry.h"
#include "exchange/dxf_units.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

struct Shape {
  bool closed = false;
  double area = 0.0;  // m2
  double lo[3] = {}, hi[3] = {};
  std::string what;
};

std::string Describe(const Shape& s) {
  std::ostringstream o;
  o << s.what << (s.closed ? " closed " : " open ") << s.area << " m2 [" << s.lo[0] << " " << s.lo[1] << " " << s.lo[2]
    << "] [" << s.hi[0] << " " << s.hi[1] << " " << s.hi[2] << "]";
  return o.str();
}

class DxfDrawingTest : public ExchangeTest {
 protected:
  void SetUp() override {
    python_ = EzdxfPython();
    if (python_.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  }
  std::string Script() const { return olx::testing::SourceDir() + "/exchange/tests/data/dxf_ezdxf.py"; }
  // The drawings of the cases, written by ezdxf (in one run: ezdxf takes
  // a while to start); their paths.
  std::vector<std::string> Write(const std::vector<std::string>& names) {
    std::vector<std::string> args = {Script(), "write"}, paths;
    for (const std::string& name : names) {
      paths.push_back(olx::testing::TestFolder() + "/" + name + ".dxf");
      args.push_back(name);
      args.push_back(paths.back());
    }
    std::string out;
    EXPECT_EQ(RunProgram(python_, args, out), 0) << out;
    return paths;
  }
  std::string Write(const std::string& name) { return Write(std::vector<std::string>{name}).front(); }
  // What ezdxf reads in model space, references expanded.
  std::vector<Shape> Ezdxf(const std::string& path) {
    std::string out;
    EXPECT_EQ(RunProgram(python_, {Script(), "read", path}, out), 0) << out;
    std::vector<Shape> shapes;
    std::istringstream in(out);
    std::string type, layer;
    int closed = 0, vertices = 0;
    Shape s;
    while (in >> type >> layer >> closed >> s.area >> s.lo[0] >> s.lo[1] >> s.lo[2] >> s.hi[0] >> s.hi[1] >> s.hi[2] >>
           vertices) {
      s.closed = closed != 0;
      s.area /= 1e6;
      s.what = "ezdxf " + type;
      shapes.push_back(s);
    }
    return shapes;
  }
  // Ours: every object, its area as the model works it out.
  std::vector<Shape> Ours() const {
    std::vector<Shape> shapes;
    for (int i = 0; i < model.GetObjectCount(); ++i) {
      Shape s;
      const ObjectData& o = model.objects[i];
      s.closed = (o.flags & kObjClosed) && o.NodeCount() > 2;
      s.area = s.closed ? o.area : 0.0;
      s.what = "object " + std::to_string(i);
      const auto n = Nodes(i);
      for (int k = 0; k < 3; ++k) {
        s.lo[k] = 1e30;
        s.hi[k] = -1e30;
      }
      for (const Vector3D& p : n) {
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
          s.lo[k] = std::min(s.lo[k], c[k]);
          s.hi[k] = std::max(s.hi[k], c[k]);
        }
      }
      shapes.push_back(s);
    }
    return shapes;
  }
  // Each of ezdxf's shapes matched by one of ours: the same closedness, the
  // extents within `reach` (mm) and the area within 1 % (polygons at the arc
  // increment against ezdxf's fine flattening).
  void ExpectSameShapes(const std::vector<Shape>& theirs, std::vector<Shape> ours, double reach) {
    EXPECT_EQ(ours.size(), theirs.size());
    for (const Shape& t : theirs) {
      auto match = std::find_if(ours.begin(), ours.end(), [&](const Shape& o) {
        if (o.closed != t.closed || std::fabs(o.area - t.area) > 0.01 * t.area + 1e-9) return false;
        for (int k = 0; k < 3; ++k)
          if (std::fabs(o.lo[k] - t.lo[k]) > reach || std::fabs(o.hi[k] - t.hi[k]) > reach) return false;
        return true;
      });
      if (match == ours.end()) {
        std::string all;
        for (const Shape& o : ours) all += "\n  " + Describe(o);
        ADD_FAILURE() << "no match for " << Describe(t) << " among" << all;
        continue;
      }
      ours.erase(match);
    }
  }
  std::string python_;
};

TEST_F(DxfDrawingTest, RealReaderEzdxfObjectCoordinateSystemsPlaceEntitiesAsEzdxfDoes) {
  const std::string path = Write("ocs");
  ASSERT_EQ(Import(ForeignFormat::kDxf, path), 1) << LastMessage();
  ExpectSameShapes(Ezdxf(path), Ours(), 1.0);
  // The upside-down square: below the ground at -500, at x < 0.
  const int flipped = 0;
  for (const Vector3D& p : Nodes(flipped)) {
    EXPECT_FLOAT_EQ(p.z, -500.0f);
    EXPECT_LE(p.x, -1000.0f);
  }
}

TEST_F(DxfDrawingTest, RealReaderEzdxfBulgesKeepTheAreaOfTheirArcs) {
  const std::string path = Write("bulges");
  ASSERT_EQ(Import(ForeignFormat::kDxf, path), 1) << LastMessage();
  const std::vector<Shape> theirs = Ezdxf(path);
  ExpectSameShapes(theirs, Ours(), 1.0);
  // The outline with a semicircular end: 50 m2 of rectangle, 9.8 m2 of
  // half circle, less the shallow arc cut into the far side.
  ASSERT_EQ(theirs.size(), 2u);
  EXPECT_NEAR(model.objects[0].area, theirs[0].area, 0.005 * theirs[0].area);
  EXPECT_GT(model.objects[0].area, 55.0);
}

TEST_F(DxfDrawingTest, RealReaderEzdxfNestedScaledTurnedMirroredAndArrayedReferencesLandWhereEzdxfPutsThem) {
  const std::string path = Write("blocks");
  ASSERT_EQ(Import(ForeignFormat::kDxf, path), 1) << LastMessage();
  const std::vector<Shape> theirs = Ezdxf(path);
  ASSERT_EQ(theirs.size(), 2u * 10u + 6u * 3u);  // two rooms of a circle and three desks, six desks
  ExpectSameShapes(theirs, Ours(), 1.0);
  EXPECT_TRUE(messages.shown.empty()) << LastMessage();
}

TEST_F(DxfDrawingTest, RealReaderEzdxfAModelThatIsOneReferenceImportsItsBlock) {
  const std::string path = Write("one_insert");
  ASSERT_EQ(Import(ForeignFormat::kDxf, path), 1) << LastMessage();
  ExpectSameShapes(Ezdxf(path), Ours(), 1e-3);
}

// Splines: every node we make lies on ezdxf's curve, and ezdxf's curve
// never strays from our polyline by more than the arc increment's chords
// allow.
TEST_F(DxfDrawingTest, RealReaderEzdxfSplinesLieOnEzdxfsCurves) {
  const std::vector<std::string> names = {"fit_spline", "control_spline", "rational_spline"};
  const std::vector<std::string> paths = Write(names);
  std::vector<std::string> args = {Script(), "curve"};
  args.insert(args.end(), paths.begin(), paths.end());
  std::string out;
  ASSERT_EQ(RunProgram(python_, args, out), 0) << out;
  // ezdxf's points, file by file.
  std::vector<std::vector<DxfPoint>> curves;
  {
    std::istringstream in(out);
    std::string word, rest;
    while (in >> word) {
      if (word == "file") {
        in >> rest;
        curves.emplace_back();
      } else if (!curves.empty()) {
        DxfPoint p;
        in >> p.x >> p.y >> p.z;
        curves.back().push_back(p);
      }
    }
  }
  ASSERT_EQ(curves.size(), names.size());
  for (size_t c = 0; c < names.size(); ++c) {
    SCOPED_TRACE(names[c]);
    model.NewModel();
    ASSERT_EQ(Import(ForeignFormat::kDxf, paths[c]), 1) << LastMessage();
    ASSERT_EQ(model.GetObjectCount(), 1);
    const std::vector<DxfPoint>& curve = curves[c];
    ASSERT_GT(curve.size(), 10u);
    const auto nodes = Nodes(0);
    auto segmentDistance = [](const DxfPoint& q, const DxfPoint& a, const DxfPoint& b) {
      const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
      const double l = dx * dx + dy * dy + dz * dz;
      double t = l > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy + (q.z - a.z) * dz) / l : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy, q.z - a.z - t * dz);
    };
    auto toPolyline = [&](const DxfPoint& q, const std::vector<DxfPoint>& line) {
      double d = 1e30;
      for (size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, segmentDistance(q, line[i], line[i + 1]));
      return d;
    };
    std::vector<DxfPoint> ours;
    for (const Vector3D& n : nodes) ours.push_back({n.x, n.y, n.z});
    double worstOurs = 0.0, worstTheirs = 0.0;
    for (const DxfPoint& q : ours) worstOurs = std::max(worstOurs, toPolyline(q, curve));
    for (const DxfPoint& q : curve) worstTheirs = std::max(worstTheirs, toPolyline(q, ours));
    EXPECT_LT(worstOurs, 0.05) << "a node off ezdxf's curve";
    EXPECT_LT(worstTheirs, 60.0) << "ezdxf's curve far from our chords";
  }
}

TEST_F(DxfDrawingTest, RealReaderEzdxfTheHeadersUnitsAreRead) {
  const struct {
    const char* name;
    int code;
  } cases[] = {{"metres", 6}, {"inches", 1}, {"feet", 2}, {"millimetres", 4}, {"centimetres", 5}, {"unitless", 0}};
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.name);
  const std::vector<std::string> paths = Write(names);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ReadDxfInsUnits(paths[i]), cases[i].code);
  }
}

}  // namespace
}  // namespace olx::exchange::testing
