/*
 * Finds the unit an ASCII DXF names in its header and turns it into the import scale.
 * ReadDxfInsUnits walks the file in pairs of lines, group code then value, and gives a raw number
 * that FindDxfUnits looks up in kUnits. ApplyDxfDrawingUnits joins the two; neither -1 nor 0 is in
 * the table, so both leave the scale as it was.
 */
#include "exchange/dxf_units.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/import_export.h"

namespace {

// The survey units stay as fractions over 3937 to keep their full precision: code 21 gives
// 304.8006 mm where code 2 gives 304.8.
constexpr DxfUnits kUnits[] = {
    {1, "Inches", 25.4},
    {2, "Feet", 304.8},
    {3, "Miles", 1609344.0},
    {4, "Millimetres", 1.0},
    {5, "Centimetres", 10.0},
    {6, "Metres", 1000.0},
    {7, "Kilometres", 1.0e6},
    {8, "Microinches", 25.4e-6},
    {9, "Mils", 0.0254},
    {10, "Yards", 914.4},
    {11, "Angstroms", 1.0e-7},
    {12, "Nanometres", 1.0e-6},
    {13, "Microns", 1.0e-3},
    {14, "Decimetres", 100.0},
    {15, "Decametres", 1.0e4},
    {16, "Hectometres", 1.0e5},
    {17, "Gigametres", 1.0e12},
    {18, "Astronomical units", 1.495978707e14},
    {19, "Light years", 9.46073047258e18},
    {20, "Parsecs", 3.0856776e19},
    {21, "US survey feet", 1200000.0 / 3937.0},
    {22, "US survey inches", 100000.0 / 3937.0},
    {23, "US survey yards", 3600000.0 / 3937.0},
    {24, "US survey miles", 6336000000.0 / 3937.0},
};

// The header of a drawing is a few thousand lines; a file that goes on
// past this without ending it is not read further.
constexpr int kMostHeaderLines = 400000;

// False only when no character is left. A blank line is true with an empty text, and a last line
// without a line end still counts.
bool ReadTrimmed(std::FILE* f, std::string& out) {
  out.clear();
  int c = std::getc(f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    // The rest of an overlong line is read but dropped, so it stays one line and the code/value
    // pairs keep in step.
    if (out.size() < 256) out.push_back(char(c));
    c = std::getc(f);
  }
  size_t b = 0, e = out.size();
  while (b < e && (out[b] == ' ' || out[b] == '\t')) ++b;
  while (e > b && (out[e - 1] == ' ' || out[e - 1] == '\t' || out[e - 1] == '\r')) --e;
  out = out.substr(b, e - b);
  return true;
}

}  // namespace

const DxfUnits* FindDxfUnits(int code) {
  for (const DxfUnits& u : kUnits)
    if (u.code == code) return &u;
  return nullptr;
}

int ReadDxfInsUnits(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::string code, value;
  bool inHeader = false, wanted = false;
  int result = -1;
  for (int lines = 0; lines < kMostHeaderLines && ReadTrimmed(f, code) && ReadTrimmed(f, value); lines += 2) {
    // A code line that is not a number: not an ASCII drawing (or damaged).
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) break;
    if (!inHeader) {
      // Up to the pair (0 SECTION) (2 HEADER); any other section first
      // means there is no header.
      if (code == "2") {
        if (value != "HEADER") break;
        inHeader = true;
      }
      continue;
    }
    if (code == "0" && value == "ENDSEC") break;
    if (code == "9") {
      // Any other variable name clears the flag, so a 70 group that belongs to another variable is
      // not taken.
      wanted = value == "$INSUNITS";
    } else if (wanted && code == "70") {
      char* end = nullptr;
      const long v = std::strtol(value.c_str(), &end, 10);
      // The whole value must be a number: "6" gives 6, while "6.0" stops at the point and leaves
      // -1.
      if (end != value.c_str() && *end == '\0' && v >= 0 && v < 1000) result = int(v);
      break;
    }
  }
  std::fclose(f);
  return result;
}

int ApplyDxfDrawingUnits(ImportExportClass& io, const std::string& path) {
  const DxfUnits* u = FindDxfUnits(ReadDxfInsUnits(path));
  if (!u) return 0;
  io.SetImportScale(float(u->millimetres));
  return 1;
}
