// The grid in a VRML 2.0 world: the exact face-set texts, holes for nodes
// without data, arrows for the vector channel and the value legend.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include "analysis/grid/grid_vrml.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Vrml {
  explicit Vrml(int n) : t(n, n, 2) {
    w.modelMin = Vector3D(0, 0, 0);
    w.modelMax = Vector3D(10000, 8000, 3000);
    t.grid.header.displayFlags = kGridShowShading;
    t.grid.header.displayMin = 0;
    t.grid.header.displayMax = 10;
  }
  TestGrid t;
  TextVrmlWriter w;
};

}  // namespace

TEST(GridVrml, ThreeByThreeFaceSet) {
  Vrml v(3);
  v.t.grid.WriteVRML(v.w);
  const std::string& s = v.w.out;
  EXPECT_EQ(s.find("\nShape { # 3D Grid.\n\n\tappearance Appearance {\n\n\t\tmaterial Material {\n"
                   "\t\t\tdiffuseColor  0.75  0.75  0.75\n\t\t\ttransparency  0.250\n\t\t\tshininess  0.010\n"
                   "\t\t\t}\n\n\t\t}\n\n\tgeometry IndexedFaceSet { \n\n\t\tcoord Coordinate {\n\t\t\tpoint [\n"),
            0u);
  EXPECT_EQ(Count(s, ",\n"), 9);  // nine points
  EXPECT_NE(s.find("\n\t\tcoordIndex [ \n\t\t\t0 1 4 -1 4 3 0 -1\n"), std::string::npos);
  EXPECT_EQ(Count(s, " -1\n"), 8);  // four index lines, twice
  EXPECT_EQ(Count(s, "\t\t\t\t0.000  0.000  1.000\n"), 9);  // nine colours, all at the bottom of the scale
  EXPECT_NE(s.find("\n\t\tconvex FALSE\n\t\tsolid FALSE\n\n\t\t} \n\t} \n"), std::string::npos);
}

TEST(GridVrml, NodeWithoutDataRemovesItsCells) {
  Vrml v(3);
  v.t.grid.SetNodeFlag(1, 1, kNodeHidden);
  v.t.grid.WriteVRML(v.w);
  EXPECT_EQ(Count(v.w.out, " -1\n"), 0);
  EXPECT_EQ(Count(v.w.out, ",\n"), 9);
  v.w.out.clear();
  v.t.grid.SetNodeFlag(1, 1, 0);
  v.t.grid.SetNodeFlag(0, 0, kNodeHidden);
  v.t.grid.WriteVRML(v.w);
  EXPECT_EQ(Count(v.w.out, " -1\n"), 6);
}

TEST(GridVrml, LegendStartsOneStepBelowTheTop) {
  Vrml v(2);
  v.t.grid.WriteVRML(v.w);
  const std::string& s = v.w.out;
  // 0.025 of the 8 m model depth below its top: y = 7.8 m, VRML z = -7.8.
  EXPECT_NE(s.find("translation 10 0 -7.8\n"), std::string::npos);
  EXPECT_NE(s.find("string [ \"10.00\" ]"), std::string::npos);
  EXPECT_NE(s.find("string [ \"0.00\" ]"), std::string::npos);
  EXPECT_EQ(Count(s, "geometry Text"), 11);
}

TEST(GridVrml, EmptyRangeWritesOneLabelAndEnds) {
  Vrml v(2);
  v.t.grid.header.displayMax = v.t.grid.header.displayMin;
  v.t.grid.WriteVRML(v.w);
  EXPECT_EQ(Count(v.w.out, "geometry Text"), 1);
}

TEST(GridVrml, VectorChannelWritesOnlyArrows) {
  Vrml v(2);
  v.t.grid.header.vectorChannel = 0;
  v.t.grid.SetNodeVector(0, 0, 1, 0, 0);
  v.t.grid.SetNodeVector(1, 0, 0.001f, 0, 0);  // too short
  v.t.grid.WriteVRML(v.w);
  EXPECT_EQ(Count(v.w.out, "IndexedLineSet"), 1);
  EXPECT_EQ(v.w.out.find("IndexedFaceSet"), std::string::npos);
}

TEST(GridVrml, MeshLines) {
  Vrml v(3);
  v.t.grid.header.displayFlags = kGridShowLines;
  v.t.grid.WriteVRML(v.w);
  // Two edge segments each way, then per cell a three-point line.
  EXPECT_EQ(Count(v.w.out, "coordIndex [ 0 1 -1 ]"), 4);
  EXPECT_EQ(Count(v.w.out, "coordIndex [ 0 1 2 -1 ]"), 4);
}

// A real VRML reader (tovrmlx3d of view3dscene, when installed) parses a
// world holding the shaded grid, its legend, arrows and mesh lines.
TEST(GridVrml, RealReaderParsesTheWorld) {
  const QString reader = QStandardPaths::findExecutable(QStringLiteral("tovrmlx3d"));
  if (reader.isEmpty()) GTEST_SKIP() << "tovrmlx3d is not installed";
  Vrml v(4);
  v.t.grid.header.displayFlags = kGridShowShading | kGridShowLines;
  v.t.grid.SetNodeFlag(2, 2, kNodeHidden);
  for (int i = 0; i < 16; ++i) v.t.grid.SetValue(i % 4, i / 4, float(i), 0);
  v.t.grid.WriteVRML(v.w);
  v.t.grid.header.vectorChannel = 0;
  v.t.grid.SetNodeVector(1, 1, 1, 1, 0);
  v.t.grid.WriteVRML(v.w);
  const std::string path = TempPath("grid.wrl");
  WriteText(path, "#VRML V2.0 utf8\n" + v.w.out);
  QProcess p;
  p.start(reader, {QString::fromStdString(path), QStringLiteral("--encoding"), QStringLiteral("classic")});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("Warning"), Qt::CaseInsensitive)) << err.toStdString();
  EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QStringLiteral("IndexedFaceSet")));
}
