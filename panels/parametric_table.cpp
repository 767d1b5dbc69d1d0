/*
 * Describes the rows of each parametric page, shows remembered values in them, and turns what was
 * typed into a build call. ParametricRowOf is the central map: it ties a row to its cell type and
 * to an element of p_, and both Show and ReadRows go through it. Show picks the kind; Create then
 * reads the rows, calls the build hook and writes the values back to the setting. Kind,
 * parameters, roof type and ridge axis persist in the table between calls. Each hook is tested
 * before use, so a table lacking some still runs.
 */
#include "panels/parametric_table.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/numeric_edit.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "model/object_transforms.h"

namespace {

using C = ParametricCell;

constexpr const char* kCaptions[kParametricPageKinds] = {
    "Pitched Roof", "Rectangular Zone", "Circle/Cylinder/Cone", "Hemisphere",
    "Geodesic Dome", "Gable Roof",       "Hip Roof",             "Spiral"};

constexpr ParametricRow kEmpty{"", 0, C::kEmpty, ""};

ParametricRow Length(const char* label, int element) { return {label, element, C::kLength, ""}; }
ParametricRow Number(const char* label, int element, const char* format) {
  return {label, element, C::kNumber, format};
}

// The position rows 7..9 of each kind.
ParametricRow Position(int kind, int row) {
  static const char* const start[3] = {"Start Pos X:", "Start Pos Y:", "Start Pos Z:"};
  static const char* const point[3] = {"Centre Point X:", "Centre Point Y:", "Centre Point Z:"};
  static const char* const centre[3] = {"Centre Pos X:", "Centre Pos Y:", "Centre Pos Z:"};
  const char* const* labels = kind == 2 || kind == 7 ? point : kind == 3 || kind == 4 ? centre : start;
  // Rows 7 to 9 double as element numbers, while the label table starts at 0: row 8 takes label 1
  // and element 8.
  return Length(labels[row - 7], row);
}

// Reads a text the C way: as many whitespace-separated numbers as it gives
// (a number that does not read ends the scan).
std::vector<double> ScanNumbers(const std::string& text, int most) {
  std::vector<double> out;
  const char* s = text.c_str();
  while (int(out.size()) < most) {
    char* end = nullptr;
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) break;
    const double v = std::strtod(s, &end);
    // strtod leaves end at s when nothing converts, so "30 x 5" yields just 30.
    if (end == s) break;
    out.push_back(v);
    s = end;
  }
  return out;
}

std::string Fixed3(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%0.3f", v);
  return buffer;
}

}  // namespace

const char* ParametricKindCaption(int kind) {
  return kind >= 0 && kind < kParametricPageKinds ? kCaptions[kind] : "";
}

const char* ParametricPictureFile(int kind, int roofType) {
  switch (kind) {
    case 0: return roofType == 1 ? "object_hip.bmp" : "object_gable.bmp";
    case 1: return "object_zone.bmp";
    case 2: return "object_cylinder.bmp";
    case 3: return "object_hemisphere.bmp";
    case 4: return "object_dome.bmp";
    case 5: return "object_gable.bmp";
    case 6: return "object_hip.bmp";
    case 7: return "object_spiral.bmp";
    default: return "";
  }
}

const SettingKey* ParametricSetting(int kind) {
  using namespace orielux_settings;
  static const SettingKey* const keys[kParametricPageKinds] = {&kCreateRoof,  &kCreateZone,  &kCreateCylinder,
                                                               &kCreateHemisphere, &kCreateDome, &kCreateGable,
                                                               &kCreateHip,   &kCreateSpiral};
  return kind >= 0 && kind < kParametricPageKinds ? keys[kind] : nullptr;
}

ParametricRow ParametricRowOf(int kind, int row) {
  if (row < 0 || row >= kParametricRows || kind < 0 || kind >= kParametricPageKinds) return kEmpty;
  if (row >= 7) return Position(kind, row);
  switch (kind) {
    case 0: {
      // Here rows and elements differ: the first two rows set roofType and ridgeAxis rather than
      // p, and elements 0 and 1 belong to rows 5 and 6.
      const ParametricRow rows[7] = {{"Roof Type:", 0, C::kRoofType, ""}, {"Ridge Axis:", 1, C::kRidgeAxis, ""},
                                     Length("Eaves Depth:", 2),            Length("Gutter Height:", 3),
                                     Number("Pitch (deg):", 4, "%0.2f"),   Length("Length X:", 0),
                                     Length("Width Y:", 1)};
      return rows[row];
    }
    case 1: {
      const ParametricRow rows[7] = {Length("Length (x):", 0), Length("Width (y):", 1), Length("Height (z):", 2),
                                     kEmpty, kEmpty, kEmpty, kEmpty};
      return rows[row];
    }
    case 2:
    case 7: {
      const ParametricRow rows[7] = {Length("Top Radius:", 0),
                                     Length("Base Radius:", 1),
                                     Length(kind == 2 ? "Cylinder Height:" : "Spiral Height:", 2),
                                     Number("Start Angle (deg):", 3, "%0.2f"),
                                     Number("Stop Angle (deg):", 4, "%0.2f"),
                                     Number("Segments:", 5, "%0.0f"),
                                     kEmpty};
      return rows[row];
    }
    case 3: {
      const ParametricRow rows[7] = {Length("Radius:", 0),
                                     Number("Start Angle (deg):", 1, "%0.2f"),
                                     Number("Stop Angle (deg):", 2, "%0.2f"),
                                     Number("Horizontal Segs:", 3, "%0.0f"),
                                     Number("Vertical Segs:", 4, "%0.0f"),
                                     kEmpty,
                                     kEmpty};
      return rows[row];
    }
    case 4: {
      const ParametricRow rows[7] = {Length("Radius:", 0), Number("Complexity (1-4):", 1, "%0.0f"), kEmpty, kEmpty,
                                     kEmpty, kEmpty, kEmpty};
      return rows[row];
    }
    default: {  // 5 and 6
      const ParametricRow rows[7] = {Length("Length (x):", 0),  Length("Width (y):", 1),
                                     Length("Ceiling Ht (z):", 2), Length("Gutter Size:", 3),
                                     Number("Pitch (deg):", 4, "%0.2f"), kEmpty, kEmpty};
      return rows[row];
    }
  }
}

// Elements the text does not reach stay as they were, so a short text changes only what it gives.
// At most seven numbers are read, so the position in p[7] to p[9] is never touched.
void ScanParametricText(int kind, const std::string& text, float* p, int& roofType, int& ridgeAxis) {
  const std::vector<double> v = ScanNumbers(text, 7);
  if (kind == 0) {
    if (v.size() > 0) roofType = int(v[0]) == 1 ? 1 : 0;
    if (v.size() > 1) ridgeAxis = int(v[1]) == 1 ? 1 : 0;
    // The first two numbers are the choices, so "1 0 500 3000 30" sets a hip roof with its ridge
    // along x, eaves 500, gutter height 3000 and pitch 30, and keeps the length and width in p[0]
    // and p[1].
    for (size_t i = 2; i < v.size(); ++i) p[i] = float(v[i]);
    return;
  }
  const size_t fields = kind == 5 || kind == 6 ? 6 : 7;
  for (size_t i = 0; i < v.size() && i < fields; ++i) p[i] = float(v[i]);
}

// Writes the layout ScanParametricText reads: two choices and p[2] to p[6] for kind 0, otherwise
// p[0] to p[6]. The position is not part of it.
std::string ParametricTable::Remembered() const {
  std::string text;
  if (kind_ == 0) text = std::to_string(roofType) + " " + std::to_string(ridgeAxis);
  for (int i = kind_ == 0 ? 2 : 0; i < 7; ++i) {
    if (!text.empty()) text += ' ';
    text += Fixed3(p_[i]);
  }
  return text;
}

void ParametricTable::Show(int kind) {
  if (kind < 0 || kind >= kParametricPageKinds) return;
  kind_ = kind;
  const SettingKey& key = *ParametricSetting(kind);
  std::string text = h_.readSetting ? h_.readSetting(key) : std::string();
  if (text.size() <= 2) text = key.defaultText;  // too short to hold the numbers
  ScanParametricText(kind, text, p_, roofType, ridgeAxis);
  for (int row = 0; row < kParametricRows; ++row) {
    const ParametricRow r = ParametricRowOf(kind, row);
    labels[size_t(row)] = r.label;
    std::string& value = values[size_t(row)];
    switch (r.cell) {
      case C::kEmpty: value.clear(); break;
      case C::kRoofType: value = kRoofTypeNames[roofType]; break;
      case C::kRidgeAxis: value = kRidgeAxisNames[ridgeAxis]; break;
      case C::kLength: value = h_.formatLength ? h_.formatLength(p_[r.element]) : Fixed3(p_[r.element]); break;
      case C::kNumber: value = FormatValueText(p_[r.element], r.format); break;
    }
  }
}

void ParametricTable::ReadRows(const std::array<std::string, kParametricRows>& typed) {
  for (int row = 0; row < kParametricRows; ++row) {
    const ParametricRow r = ParametricRowOf(kind_, row);
    const std::string& text = typed[size_t(row)];
    switch (r.cell) {
      case C::kRoofType: roofType = text == kRoofTypeNames[1] ? 1 : 0; break;
      case C::kRidgeAxis: ridgeAxis = text == kRidgeAxisNames[1] ? 1 : 0; break;
      // Without the hook the text goes through TextToDouble as it stands, with no unit handling
      // here.
      case C::kLength: p_[r.element] = h_.parseLength ? h_.parseLength(text) : float(TextToDouble(text.c_str())); break;
      case C::kNumber: p_[r.element] = h_.evaluate ? h_.evaluate(text) : float(TextToDouble(text.c_str())); break;
      case C::kEmpty:
        // Works because row and element numbers agree for the kinds that have empty rows: the dome
        // clears p[2] to p[6], which an earlier kind may have left set.
        if (kind_ != 0) p_[row] = 0.0f;  // an unused element of the kind reads as 0
        break;
    }
  }
}

int ParametricTable::Create(const std::array<std::string, kParametricRows>& typed) {
  if (kind_ < 0 || kind_ >= kParametricPageKinds) return 0;
  ReadRows(typed);
  int built = 0;
  if (kind_ == 0) {
    // A ridge along y: built along x over the turned footprint (its length
    // the negated width), then turned back a quarter about the start point.
    const bool turned = ridgeAxis == 1;
    // Saved because the turned case overwrites both elements; without the restore below, p_ would
    // hold the swapped sizes.
    const float length = p_[0], width = p_[1];
    TransformData turn;
    turn.kind = kTransformTurn;
    turn.values[0] = -1.5707964f;
    turn.origin = Vector3D(p_[7], p_[8], p_[9]);
    if (turned) {
      // With length 10000, width 6000 and the start at 0, the footprint runs from x -6000 to 0 and
      // y 0 to 10000. Turning it a quarter clockwise takes (x, y) to (y, -x), which gives x 0 to
      // 10000 and y 0 to 6000, the rectangle asked for.
      p_[0] = -width;
      p_[1] = length;
    }
    // Roof types 0 and 1 become builder kinds 5, gable, and 6, hip, the same ones pages 5 and 6
    // pass.
    if (h_.build) built = h_.build(5 + roofType, p_);
    // The hook gets only the transform, not the new object, so it is skipped when nothing was
    // built.
    if (turned && built && h_.turnSelection) h_.turnSelection(turn);
    p_[0] = length;
    p_[1] = width;
  } else if (kind_ == 5 || kind_ == 6) {
    // These rows give the roof's ceiling height and gutter size: the roof
    // stands on the footprint at that height, without eaves.
    float roof[kParametricRows];
    // The changes go into a copy so that p_ keeps the typed ceiling height for Remembered.
    for (int i = 0; i < kParametricRows; ++i) roof[i] = p_[i];
    roof[2] = 0.0f;
    // A start z of 100 and a ceiling height of 2700 put the roof at 2800.
    roof[9] = p_[9] + p_[2];
    if (h_.build) built = h_.build(kind_, roof);
  } else {
    if (h_.build) built = h_.build(kind_, p_);
  }
  // Runs even when nothing was built, and after p_ is back in page order, so the text matches the
  // rows.
  if (h_.writeSetting) h_.writeSetting(*ParametricSetting(kind_), Remembered());
  return built;
}
