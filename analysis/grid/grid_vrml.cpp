// The grid in a VRML 2.0 world: its shaded surface as an indexed face set
// with per-node colours and a value legend, its vectors as arrows and its
// mesh as lines.
#include "analysis/grid/grid_vrml.h"

#include <cmath>
#include <cstdio>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"

namespace {

std::string Printf(const char* format, double a, double b, double c) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Red sits in the low byte, then green, then blue, and VRML wants each as a fraction: 0x0000FF
// becomes "1.000 0.000 0.000".
std::string Colour(TColor c) {
  return Printf("%0.3f %0.3f %0.3f", double(c & 0xFF) / 255.0, double((c >> 8) & 0xFF) / 255.0,
                double((c >> 16) & 0xFF) / 255.0);
}

// Model millimetres to VRML metres with y up.
std::string Coordinates(float x, float y, float z) { return Printf("%g %g %g", x / 1000.0, z / 1000.0, -y / 1000.0); }

}  // namespace

void TextVrmlWriter::Point(float x, float y, float z) { out += "\t\t\t\t" + Coordinates(x, y, z) + ",\n"; }
void TextVrmlWriter::PointListEnd() { out += "\t\t\t\t]\n\t\t\t}\n"; }

// An arrow is one segment without a head. Its colour is emissive because VRML does not light line
// sets.
void TextVrmlWriter::Arrow(const Vector3D& from, const Vector3D& to, TColor colour) {
  Vector3D both[2] = {from, to};
  out += "\nShape {\n\tappearance Appearance { material Material { emissiveColor " + Colour(colour) + " } }\n";
  out += "\tgeometry IndexedLineSet {\n\t\tcoord Coordinate { point [ " + Coordinates(both[0].x, both[0].y, both[0].z) +
         ", " + Coordinates(both[1].x, both[1].y, both[1].z) + " ] }\n\t\tcoordIndex [ 0 1 -1 ]\n\t}\n}\n";
}

// One polyline through the points, ended by -1 in the index list. A single point makes no segment,
// so fewer than two write nothing.
void TextVrmlWriter::Line(int count, const Vector3D* points) {
  if (count < 2) return;
  out += "\nShape {\n\tgeometry IndexedLineSet {\n\t\tcoord Coordinate { point [ ";
  for (int i = 0; i < count; ++i) out += Coordinates(points[i].x, points[i].y, points[i].z) + (i + 1 < count ? ", " : " ");
  out += "] }\n\t\tcoordIndex [ ";
  for (int i = 0; i < count; ++i) out += std::to_string(i) + " ";
  out += "-1 ]\n\t}\n}\n";
}

void TextVrmlWriter::Label(float x, float y, float z, const std::string& text, TColor colour) {
  std::string quoted;
  for (char c : text) {
    // A bare quote would end the VRML string and a bare backslash would alter it, so each gets a
    // backslash before it.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  out += "\nTransform {\n\ttranslation " + Coordinates(x, y, z) + "\n\tchildren Shape {\n";
  out += "\t\tappearance Appearance { material Material { diffuseColor " + Colour(colour) + " } }\n";
  out += "\t\tgeometry Text { string [ \"" + quoted + "\" ] fontStyle FontStyle { size 0.3 } }\n\t}\n}\n";
}

// Writes arrows when the vector channel is shown, else the shaded surface with its legend if
// shading is on. The mesh lines are a separate choice and can join either.
void BaseGridClass::WriteVRML(GridVrmlWriter& w) {
  GridHooks& h = Hooks();
  LegendClass& lg = Legend();
  h.Status("Outputing Grid Data...", "Please wait...");
  h.Progress(0.0f);
  const int cols = header.cols, rows = header.rows;
  auto has = [&](int c, int r) { return InGrid(c, r) && NodeHasData(nodes[size_t(NodeIndex(c, r))].state); };
  auto point = [&](int c, int r) {
    Vector3D p;
    GridToDisplayPoint(float(c), float(r), &p);
    return p;
  };
  if (!HasNodes()) {
    h.ClearStatus();
    return;
  }
  const int shown = ShownChannel();
  if (shown == header.vectorChannel) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (!has(c, r)) continue;
        const GridNode& n = nodes[size_t(NodeIndex(c, r))];
        const Vector3D v(n.vector[0], n.vector[1], n.vector[2]);
        const float len = float(std::sqrt(Dot(v, v)));
        // Written as a negation so that a NaN length is skipped too. It also keeps the division by
        // len below away from zero.
        if (!(len > 0.009f)) continue;
        const Vector3D p = point(c, r);
        // The arrow's length is the same whatever the vector's size, which only the colour tells:
        // with markerSize 4 a vector (0, 0, 2) is scaled by 12 / 2 and ends 12 model units from
        // its node.
        w.Arrow(p, p + v * (3.0f * w.markerSize / len), lg.GetValueColour(len));
      }
  } else if (header.displayFlags & kGridShowShading) {
    w.Text("\nShape { # 3D Grid.\n");
    w.Text("\n\tappearance Appearance {\n");
    w.Text("\n\t\tmaterial Material {\n");
    w.Text("\t\t\tdiffuseColor  0.75  0.75  0.75\n");
    w.Text("\t\t\ttransparency  0.250\n");
    w.Text("\t\t\tshininess  0.010\n");
    w.Text("\t\t\t}\n");
    w.Text("\n\t\t}\n");
    w.Text("\n\tgeometry IndexedFaceSet { \n");
    w.Text("\n\t\tcoord Coordinate {\n");
    w.Text("\t\t\tpoint [\n");
    // Nodes without data are written as well, because the faces find a point by its place, r *
    // cols + c. Leaving one out would shift the index of the points after it.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const Vector3D p = point(c, r);
        w.Point(p.x, p.y, p.z);
      }
    w.PointListEnd();
    std::string indices;
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        if (!has(c, r) || !has(c + 1, r) || !has(c, r + 1) || !has(c + 1, r + 1)) continue;
        // The cell is split into two triangles along the diagonal from a to cc + 1. With 3 columns
        // the first cell has a = 0 and cc = 3 and gives 0 1 4 and 4 3 0.
        const int a = r * cols + c, cc = (r + 1) * cols + c;
        char line[96];
        std::snprintf(line, sizeof line, "\t\t\t%d %d %d -1 %d %d %d -1\n", a, a + 1, cc + 1, cc + 1, cc, a);
        indices += line;
      }
    w.Text("\n\t\tcoordIndex [ \n");
    w.Text(indices);
    w.Text("\t\t\t] \n");
    w.Text("\n\t\tcolor Color {\n");
    w.Text("\t\t\tcolor [\n");
    // Colours follow the order of the nodes array and are picked by the same index list as the
    // points, so both must run row by row.
    for (const GridNode& n : nodes) {
      const TColor c = lg.GetValueColour(n.value[shown]);
      w.Text(Printf("\t\t\t\t%0.3f  %0.3f  %0.3f\n", double(c & 0xFF) / 255.0, double((c >> 8) & 0xFF) / 255.0,
                    double((c >> 16) & 0xFF) / 255.0));
    }
    w.Text("\t\t\t\t] \n\t\t\t} \n");
    w.Text("\n\t\tcolorIndex [ \n");
    w.Text(indices);
    w.Text("\t\t\t] \n");
    w.Text("\n\t\tconvex FALSE\n");
    w.Text("\t\tsolid FALSE\n");
    w.Text("\n\t\t} \n\t} \n");
    // The value legend at the corner of the model extents, top value first.
    const float x = w.modelMax.x, z = w.modelMin.z;
    float y = w.modelMax.y;
    const float dy = (w.modelMax.y - w.modelMin.y) * 0.025f;
    // Ten steps give eleven labels: a range of 0 to 100 writes 100, 90 and so on down to 0.
    const float step = (header.displayMax - header.displayMin) * 0.1f;
    if (step > 0.0f) {
      for (int i = 0; i <= 10; ++i) {
        const float level = header.displayMax - float(i) * step;
        // The small tolerance lets the lowest label through when rounding puts it just under
        // displayMin.
        if (level < header.displayMin - step * 1e-3f) break;
        y -= dy;
        char text[64];
        std::snprintf(text, sizeof text, "%0.2f", double(level));
        w.Label(x, y, z, text, lg.GetValueColour(level));
      }
    } else {
      y -= dy;
      char text[64];
      std::snprintf(text, sizeof text, "%0.2f", double(header.displayMax));
      w.Label(x, y, z, text, lg.GetValueColour(header.displayMax));
    }
  }
  if (header.displayFlags & kGridShowLines) {
    // The edges along column 0 and row 0 come first, because the loop after them starts at column
    // 1 and reaches only the row edges at r + 1.
    for (int r = 0; r + 1 < rows; ++r)
      if (has(0, r) && has(0, r + 1)) {
        const Vector3D p[2] = {point(0, r), point(0, r + 1)};
        w.Line(2, p);
      }
    for (int c = 0; c + 1 < cols; ++c)
      if (has(c, 0) && has(c + 1, 0)) {
        const Vector3D p[2] = {point(c, 0), point(c + 1, 0)};
        w.Line(2, p);
      }
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 1; c < cols; ++c) {
        // Two edges that share the corner (c, r + 1) go out as one polyline; if a node is missing,
        // the edge that is still whole is drawn alone. No mesh edge is written twice.
        if (has(c, r) && has(c, r + 1) && has(c - 1, r + 1)) {
          const Vector3D p[3] = {point(c, r), point(c, r + 1), point(c - 1, r + 1)};
          w.Line(3, p);
        } else if (has(c, r) && has(c, r + 1)) {
          const Vector3D p[2] = {point(c, r), point(c, r + 1)};
          w.Line(2, p);
        } else if (has(c, r + 1) && has(c - 1, r + 1)) {
          const Vector3D p[2] = {point(c, r + 1), point(c - 1, r + 1)};
          w.Line(2, p);
        }
      }
  }
  h.ClearStatus();
}
