// set.grid., set.grid3d., set.graph., set.sunpath., set.shading. and
// set.weather.: the analysis grid and its volume, the sizes of the graph and
// sun-path windows, the shading masks and options, and the hourly climate.
// A volume cell outside the volume (or with no volume) is refused, never
// moved to the edge cell; climate values are rounded, and kept within the
// 16 bits of their slot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "commands/program_interface.h"
#include "common/location_data.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {

// The largest drawing a window-size word makes when the screen's size is
// not known.
constexpr int kLargestDrawing = 8192;
constexpr std::int32_t kCellBlocked = 0x400;
constexpr std::int32_t kOption2DirectOnly = 64;

int Shown(const BaseGridClass& g) { return g.header.shownChannel < 5 ? g.header.shownChannel : 0; }

// The channel given first, or the shown one when it is not 0..4, and the
// text after it.
int ChannelOf(const BaseGridClass& g, std::string_view args, std::string_view& rest) {
  int channel = -1;
  ReadInts(args, &channel, 1);
  rest = NextWord(args) == args ? std::string_view() : NextWord(args);
  return channel >= 0 && channel <= 4 ? channel : Shown(g);
}

// A cell of the volume, or null when there is no volume or an index lies
// outside it.
GridCell3D* VolumeCell(BaseGridClass& g, const int* ijk) {
  if (g.cells.empty()) return nullptr;
  for (int axis = 0; axis < 3; ++axis)
    if (ijk[axis] < 0 || ijk[axis] >= g.LineCount(axis)) return nullptr;
  const int index = g.Cell3DIndex(ijk[0], ijk[1], ijk[2]);
  if (index < 0 || std::size_t(index) >= g.cells.size()) return nullptr;
  return &g.cells[std::size_t(index)];
}

std::int16_t Slot16(double value) {
  return std::int16_t(std::clamp(value, double(std::numeric_limits<std::int16_t>::min()),
                                 double(std::numeric_limits<std::int16_t>::max())));
}

// Reads blank-separated values as a scanf pattern of 'd' (whole) and 'f'
// (number) items would, into ints[] and floats[] at the item's position;
// stops at the first item that cannot be read. The count read.
int ReadPattern(std::string_view args, const char* pattern, int* ints, float* floats) {
  int n = 0;
  std::string_view rest = args;
  for (; pattern[n]; ++n) {
    const std::string_view word = FirstWord(rest);
    if (word.empty()) break;
    const int ok = pattern[n] == 'd' ? ReadInts(word, &ints[n], 1) : ReadFloats(word, &floats[n], 1);
    if (ok != 1) break;
    const std::string_view next = NextWord(rest);
    rest = next == rest ? std::string_view() : next;
  }
  return n;
}

// A volume set up empty (grid3d.init) is not yet in use; the first value a
// peer writes into it makes it one, so that the plane words can show it.
void MarkVolumeInUse(BaseGridClass& g) {
  if (g.volumeMode == kVolumeNone) g.volumeMode = kVolumePresent;
}

}  // namespace

int ScriptInterpreter::SetGrid(const Command& c, std::string_view key) {
  BaseGridClass& g = TheGrid;
  GridHeader& h = g.header;
  const std::string_view args = c.args;
  auto changed = [&](int result) {
    if (window_.gridChanged) window_.gridChanged();
    return result;
  };
  if (MatchesWord(key, "titl", 4)) {
    const std::string_view title = TrimBlanks(args);
    if (title.empty()) return 0;
    CopyToField(h.title, sizeof h.title, title);
    return changed(2);
  }
  if (MatchesWord(key, "data", 4)) {
    int channel = 0;
    ReadInts(args, &channel, 1);
    channel = std::clamp(channel, 0, 4);
    if (channel != h.shownChannel) {
      h.shownChannel = std::uint16_t(channel);
      g.AutoRange(1.0f);
      if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    }
    return changed(2);
  }
  if (MatchesWord(key, "size", 4)) {
    int n[3] = {g.nx, g.ny, g.nz};
    ReadInts(args, n, 3);
    if (!g.cells.empty())
      g.Init3DData(n[0], n[1], n[2]);
    else
      g.Resize(n[0], n[1], n[2]);
    return changed(2);
  }
  if (MatchesWord(key, "max", 3) || MatchesWord(key, "min", 3)) {
    const bool max = MatchesWord(key, "max", 3);
    float* corner = max ? h.maxExtent : h.minExtent;
    float v[3] = {corner[0], corner[1], corner[2]};
    ReadFloats(args, v, 3);
    if (max)
      g.SetExtents(h.minExtent[0], h.minExtent[1], h.minExtent[2], v[0], v[1], v[2]);
    else
      g.SetExtents(v[0], v[1], v[2], h.maxExtent[0], h.maxExtent[1], h.maxExtent[2]);
    return changed(max ? 1 : 2);
  }
  if (MatchesWord(key, "cell", 4)) {
    int i[4] = {0, 0, 0, -1};
    float f[4] = {0, 0, 0, 0};
    ReadPattern(args, "ddfd", i, f);
    const int channel = i[3] < 0 || i[3] > 4 ? Shown(g) : i[3];
    if (i[0] < 0 || i[1] < 0 || i[0] >= h.cols || i[1] >= h.rows) return 0;
    g.SetValue(i[0], i[1], f[2], channel);
    return changed(2);
  }
  if (MatchesWord(key, "vect", 4)) {
    float v[5] = {0, 0, 0, 0, 0};
    ReadFloats(args, v, 5);
    const int col = int(v[0]), row = int(v[1]);
    if (col < 0 || row < 0 || col >= h.cols || row >= h.rows) return 0;
    g.SetNodeVector(col, row, v[2], v[3], v[4]);
    return changed(2);
  }
  if (MatchesWord(key, "pos", 3)) {
    float v[3] = {0, 0, 0};
    ReadFloats(args, v, 3);
    const int col = int(v[0]), row = int(v[1]);
    if (col < 0 || row < 0 || col >= h.cols || row >= h.rows) return 0;
    g.SetOffset(col, row, v[2]);
    return changed(2);
  }
  if (MatchesWord(key, "desc", 4) || MatchesWord(key, "unit", 4)) {
    std::string_view rest;
    const int channel = ChannelOf(g, args, rest);
    if (MatchesWord(key, "desc", 4))
      CopyToField(h.channelName[channel], sizeof h.channelName[channel], rest);
    else
      CopyToField(h.channelUnits[channel], sizeof h.channelUnits[channel], rest);
    return changed(2);
  }
  if (MatchesWord(key, "scal", 4)) {
    float v[3] = {h.displayMin, h.displayMax, h.contourStep};
    ReadFloats(args, v, 3);
    h.displayMin = v[0], h.displayMax = v[1], h.contourStep = v[2];
    return changed(2);
  }
  if (MatchesWord(key, "base", 4)) {
    float position = g.planePosition;
    if (ReadFloats(args, &position, 1) != 1) return 0;
    g.ClearValues();
    g.SetPlanePosition(position);
    if (g.volumeMode) g.Update3DSlice(0, 0);
    return changed(2);
  }
  if (MatchesWord(key, "frac", 4)) {
    float fraction = 0.0f;
    if (ReadFloats(args, &fraction, 1) != 1) return 0;
    g.ClearValues();
    if (g.volumeMode == kVolumeSlice) {
      const int axis = h.planeAxis == 1 ? 0 : h.planeAxis == 2 ? 1 : 2;
      g.currentSlice = int(fraction * float(g.LineCount(axis)));
    } else {
      float lo = 0.0f, hi = 0.0f;
      g.GetPlaneRange(&lo, &hi);
      g.SetPlanePosition(lo + fraction * (hi - lo));
    }
    if (g.volumeMode) g.Update3DSlice(0, 0);
    changed(2);
    // In slice mode the offset box names the slice line, not a length.
    if (g.volumeMode == kVolumeSlice && window_.gridBaseText) {
      char text[32];
      std::snprintf(text, sizeof text, "%0.1f", double(g.currentSlice));
      window_.gridBaseText(text);
    }
    return 2;
  }
  if (MatchesWord(key, "axis", 4)) {
    int axis = h.planeAxis;
    if (ReadInts(args, &axis, 1) != 1) return 0;
    h.planeAxis = axis;
    g.Resize(g.nx, g.ny, g.nz);
    return changed(1);
  }
  if (MatchesWord(key, "flag", 4)) {
    const int flag = LookupKeyword(FirstWord(args), words::kGridDisplayFlags);
    if (flag <= 0) return 0;
    if (ParseFlag(NextWord(args) == args ? std::string_view() : NextWord(args), 1) > 0)
      g.SetDisplayFlag(std::uint32_t(flag));
    else
      g.ClearDisplayFlag(std::uint32_t(flag));
    return changed(1);
  }
  return 0;
}

int ScriptInterpreter::SetGrid3D(const Command& c, std::string_view key) {
  BaseGridClass& g = TheGrid;
  int ijk[3] = {-1, -1, -1};
  ReadInts(c.args, ijk, 3);
  GridCell3D* cell = VolumeCell(g, ijk);
  if (!cell) return 0;  // no volume, or a cell outside it: nothing is written
  if (MatchesWord(key, "cell", 4)) {
    int i[5] = {0, 0, 0, 0, Shown(g)};
    float f[5] = {0, 0, 0, 0, 0};
    ReadPattern(c.args, "dddfd", i, f);
    if (i[4] < 0 || i[4] > 2) return 0;
    cell->value[i[4]] = f[3];
    MarkVolumeInUse(g);
    return 2;
  }
  if (MatchesWord(key, "vect", 4)) {
    float v[6] = {0, 0, 0, 0, 0, 0};
    ReadFloats(c.args, v, 6);
    cell->vector[0] = v[3], cell->vector[1] = v[4], cell->vector[2] = v[5];
    MarkVolumeInUse(g);
    return 2;
  }
  if (MatchesWord(key, "stat", 4)) {
    int v[4] = {0, 0, 0, 0};
    if (ReadInts(c.args, v, 4) != 4) return 0;
    cell->cellFlags = v[3];
    return 2;
  }
  if (MatchesWord(key, "bloc", 4)) {
    int v[4] = {0, 0, 0, 1};
    ReadInts(c.args, v, 4);
    if (v[3])
      cell->cellFlags |= kCellBlocked;
    else
      cell->cellFlags &= ~kCellBlocked;
    return 1;
  }
  return 0;
}

int ScriptInterpreter::SetWindowSize(const Command& c, std::string_view key, bool sunPath) {
  if (!sunPath && MatchesWord(key, "tab", 3)) {
    int page = -1;
    if (ReadInts(c.args, &page, 1) != 1 || page < 0 || page > 5) return 0;
    if (!graphWindow.showPage) return NotAvailable(c.text);
    graphWindow.showPage(page);
    return 2;
  }
  if (!MatchesWord(key, "siz", 3)) return 0;
  const auto& resize = sunPath ? sunPathWindow.resize : graphWindow.resize;
  if (!resize) return NotAvailable(c.text);
  int size[2] = {-1, -1};
  ReadInts(c.args, size, 2);
  HoldToScreen(size);
  resize(size[0], size[1]);
  return 1;
}

void ScriptInterpreter::HoldToScreen(int size[2]) const {
  // A drawing of 60000 x 60000 pixels would take gigabytes and minutes.
  int screen[2] = {kLargestDrawing, kLargestDrawing};
  if (!window_.screenSize || !window_.screenSize(screen)) screen[0] = screen[1] = kLargestDrawing;
  for (int i = 0; i < 2; ++i) size[i] = std::min(size[i], std::clamp(screen[i], 1, kLargestDrawing));
}

int ScriptInterpreter::SetShading(const Command& c, std::string_view key) {
  Model3DClass& m = program_.Model();
  if (MatchesWord(key, "ang", 3)) {
    float steps[2] = {2.0f, 2.0f};
    ReadFloats(c.args, steps, 2);
    for (float& s : steps)
      if (!(s >= 2.0f)) s = 2.0f;
    SunPathDiagram& d = TheSunPathDiagram();
    d.columns = std::min(int(360.0f / steps[0]), kSkyGridColumns);
    d.rows = std::min(int(90.0f / steps[1]), kSkyGridRows);
    return 1;
  }
  if (MatchesWord(key, "bot", 3)) {
    m.SetOption2(kOption2BothSides, ParseFlag(c.args, 1) > 0);
    return 1;
  }
  if (MatchesWord(key, "dir", 3)) {
    m.SetOption2(kOption2DirectOnly, ParseFlag(c.args, 1) > 0);
    return 1;
  }
  if (MatchesWord(key, "ray", 3)) {
    m.SetOption(kOptionShowTestPoints, ParseFlag(c.args, 1) > 0);
    return 1;
  }
  if (MatchesWord(key, "acc", 3)) {
    static constexpr float kFactors[] = {1.0f, 0.5f, 0.25f, -1.0f};
    const int item = LookupKeyword(FirstWord(c.args), words::kShadingAccuracy);
    ShadingMaskAccuracy() = item >= 0 && item <= 3 ? kFactors[item] : 1.0f;
    return 1;
  }
  return 0;
}

int ScriptInterpreter::SetWeather(const Command& c, std::string_view key) {
  const int word = LookupKeyword(FirstWord(key), words::kWeatherValues);
  int i[3] = {1, 0, 0};
  float f[3] = {0, 0, 0};
  ReadPattern(c.args, "ddf", i, f);
  const float value = f[2];
  int day = i[0] > 0 ? i[0] - 1 : i[0], hour = i[1];
  day = ((day % 365) + 365) % 365;
  hour = ((hour % 24) + 24) % 24;
  int slot = -1;
  double stored = 0.0;
  switch (word) {
    // Tenths of a degree, rounded half away from zero.
    case 0: slot = kSlotTemperature, stored = std::round(double(value) * 10.0); break;
    case 1: slot = kSlotHumidity, stored = std::trunc(value); break;
    // Tenths, truncated: of the number as written (3.3 is 33 tenths), not of
    // the float nearest to it (32.99999...).
    case 4: slot = kSlotWindSpeed, stored = std::trunc(std::round(double(value) * 10000.0) / 1000.0); break;
    case 5: slot = kSlotWindDirection, stored = std::trunc(value); break;
    case 3: slot = kSlotDiffuse, stored = std::trunc(value); break;
    case 2: slot = kSlotDirect, stored = std::trunc(value); break;
    case 6: slot = kSlotCloud, stored = std::trunc(value); break;
    case 7: slot = kSlotRainfall, stored = std::trunc(value); break;
    default: return 0;
  }
  if (!std::isfinite(stored)) return 0;
  HourRecord* record = TheCurrentClimate().data.Hour(day, hour);
  if (!record) return 0;
  record->slot[slot] = Slot16(stored);
  return 1;
}

}  // namespace olx::scripting
