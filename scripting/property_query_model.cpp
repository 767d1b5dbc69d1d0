// The property queries about the model, its libraries, the climate, the
// analysis grid, results, the attribute display, zones, objects, the
// selection and nodes. Every index is checked before a record is read; an
// invalid one answers nothing or the owner's neutral value.
#include <algorithm>
#include <cmath>
#include "common/angles.h"
#include <cstring>
#include <filesystem>
#include <functional>

#include "analysis/grid/base_grid.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/comfort.h"
#include "commands/program_interface.h"
#include "common/location_data.h"
#include "common/text_compare.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_sampling.h"
#include "model/project_info.h"
#include "scripting/query_families.h"
#include "scripting/small_operations.h"
#include "scripting/script_interpreter.h"
#include "scripting/word_tables.h"

namespace olx::scripting::query {

namespace {


// Answers the keys whose subject is the model and the data around it. ModelHalf strips the
// family's prefix and hands the rest to that family's function, which picks a value by its leading
// letters and writes it through the Answer; in several families other words fall to a keyword
// table whose code selects a stored value. Reading is the rule, but some queries change state:
// selection.nex and selection.pre move the current object, grid.aver updates the grid's
// statistics, and object.pt. steps a sampling iterator kept in the interpreter. For those the
// order of calls matters.
double D(float v) { return double(v); }

void PutPoint(Answer& a, const Vector3D& p) { a.Put("%g, %g, %g", D(p.x), D(p.y), D(p.z)); }

// ---- model.
void ModelKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  const std::filesystem::path path(s.Program().CurrentFile());
  if (Is(key, "path", 4)) {
    a.Text(path.string());
  } else if (Is(key, "file", 4)) {
    a.Text(path.filename().string());
  } else if (Is(key, "dir", 3)) {
    a.Text(path.parent_path().string());
  } else if (Is(key, "zones", 5)) {
    a.Put("%d", m.GetZoneCount());
  } else if (Is(key, "currentz", 8)) {
    a.Put("%d", m.currentZone);
  } else if (Is(key, "objects", 7)) {
    a.Put("%d", m.GetObjectCount());
  } else if (Is(key, "currento", 8)) {
    a.Put("%d", m.currentObject);
  } else if (Is(key, "nexto", 5) || Is(key, "prevo", 5)) {
    // after/before, type word, flag bits, tag bits, zone; -1 each by default.
    const bool next = Is(key, "nexto", 5);
    int from = -1, type = -1, flags = -1, tags = -1, zone = -1;
    ReadInts(args, &from, 1);
    std::string_view rest = NextWord(args);
    const std::string_view typeWord = FirstWord(rest);
    // typeWord equal to rest means that nothing follows the type. The three numbers are read only
    // when more words are there; otherwise the type word itself could be parsed as the flags.
    if (!typeWord.empty() && typeWord != rest) {
      // An unknown type word gives a negative code, which the backward search below takes as no
      // limit on the type.
      type = LookupKeyword(typeWord, words::kElementTypes);
      int more[3] = {-1, -1, -1};
      ReadInts(NextWord(rest), more, 3);
      flags = more[0], tags = more[1], zone = more[2];
    } else if (!typeWord.empty()) {
      type = LookupKeyword(typeWord, words::kElementTypes);
    }
    if (next) {
      a.Put("%d", m.FindObject(from, zone, type, flags, tags));
    } else {
      int found = -1;
      // The search starts just below from, which is itself left out. A negative or too large from
      // means the end: with 10 objects, -1 starts at 9, 4 starts at 3, and 0 finds nothing and
      // answers -1.
      const int start = from < 0 || from > m.GetObjectCount() ? m.GetObjectCount() : from;
      for (int i = start - 1; i >= 0; --i) {
        const ObjectData& o = m.objects[i];
        // Objects in a zone that is switched off are passed over before the caller's own filters.
        if (m.IsZoneFlagSet(o.zone, kZoneOff)) continue;
        if (zone >= 0 && o.zone != zone) continue;
        if (type >= 0 && o.type != type) continue;
        // One shared bit is enough for flags and tags; 0 and the default -1 mean no filter.
        if (flags > 0 && !(o.flags & flags)) continue;
        if (tags > 0 && !(o.tags & tags)) continue;
        found = i;
        break;
      }
      a.Put("%d", found);
    }
  } else if (Is(key, "materials", 9)) {
    a.Put("%d", s.Program().Library().GetCount());
  } else if (Is(key, "nodes", 5)) {
    a.Put("%d", m.GetNodeCount());
  } else if (Is(key, "currentn", 8)) {
    a.Put("%d", m.currentNode);
  } else if (Is(key, "lastn", 5)) {
    a.Put("%d", GetLastNodeValue(m));
  } else if (Is(key, "nextn", 5) || Is(key, "prevn", 5)) {
    int v[2] = {-1, -1};
    ReadInts(args, v, 2);
    a.Put("%d", Is(key, "nextn", 5) ? m.NextObjectNode(v[0], v[1]) : m.PreviousObjectNode(v[0], v[1]));
  }
}

// ---- project.
void ProjectKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  if (Is(key, "type", 4)) {
    a.Put("%d", s.Program().Model().buildingType);
    return;
  }
  const ProjectInfo* info = s.Program().ProjectInformation();
  if (!info) return;
  // The notes' lines (a CR LF or LF ends a line).
  auto lines = [&] {
    // The lines are views into info->notes, not copies, and are used up before the query ends. An
    // empty line in the middle counts as a line, but a final line end adds none: "a", a line end,
    // "b" and a line end make 2.
    std::vector<std::string_view> out;
    std::string_view notes = info->notes;
    while (!notes.empty()) {
      const std::size_t end = notes.find('\n');
      std::string_view line = notes.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out.push_back(line);
      if (end == std::string_view::npos) break;
      notes.remove_prefix(end + 1);
    }
    return out;
  };
  if (Is(key, "title", 5)) {
    a.Text(info->jobName);
  } else if (Is(key, "refer", 5)) {
    a.Text(info->reference);
  } else if (Is(key, "descr", 5)) {
    a.Text(info->description);
  } else if (Is(key, "clien", 5)) {
    a.Text(info->client);
  } else if (Is(key, "notes", 5)) {
    a.Put("%d", int(lines().size()));
  } else if (Is(key, "note", 4)) {
    const auto all = lines();
    const int n = Whole(args);
    if (n >= 0 && std::size_t(n) < all.size()) a.Text(all[std::size_t(n)]);
  }
}

// ---- material.
float Luminance(std::int32_t colour) {
  // Red is the lowest byte and blue the third. The weights sum to 1, so after the division white
  // gives 1 and pure red, 0x0000FF, gives 0.2125.
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return (0.2125f * float(r) + 0.7154f * float(g) + 0.0721f * float(b)) / 255.0f;
}

void MaterialKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const LibraryClass& lib = s.Program().Library();
  if (Is(key, "index", 5)) {
    const std::string_view name = FirstWord(args);
    int found = -1;
    for (int i = 0; i < lib.GetCount() && found < 0 && !name.empty(); ++i) {
      const char* n = lib.GetName(i);
      // Equal length plus a prefix match that ignores case makes a whole-name match. The first of
      // two equal names wins, and an empty name finds nothing, leaving -1.
      if (n && std::strlen(n) == name.size() && StartsWithIgnoringCase(n, name)) found = i;
    }
    a.Put("%d", found);
    return;
  }
  const int e = Whole(args);
  const ElementRecord* r = lib.GetElement(e);
  if (!r) return;
  // NextWord can hand its text back unchanged when no second word follows. The comparison turns
  // that into an empty text, so that the element's own index is not read again as the profile
  // index.
  const std::string_view next = NextWord(args) == args ? std::string_view() : NextWord(args);
  if (Is(key, "type", 4)) {
    a.Put("%d", r->type);
  } else if (Is(key, "name", 4)) {
    // The name is a fixed array that may be filled to its end; strnlen stops there if it meets no
    // NUL.
    a.Quoted(std::string_view(r->name, strnlen(r->name, sizeof r->name)));
  } else if (Is(key, "elem", 4)) {
    const char* name = LibraryClass::GetTypeName(r->type);
    a.Text(name ? name : "");
  } else if (Is(key, "descr", 5)) {
    a.Text(std::string_view(r->description, strnlen(r->description, sizeof r->description)));
  } else if (Is(key, "costt", 5)) {
    a.Put("%d", r->costMeasure);
  } else if (Is(key, "used", 4)) {
    a.Put("%d", s.Program().Model().CountMaterialUsers(e));
  } else if (Is(key, "reflect", 7)) {
    a.Put("%g, %g", D(Luminance(r->internalColour)), D(Luminance(r->externalColour)));
  } else if (Is(key, "colo", 4)) {
    a.Put("%X, %X", unsigned(r->internalColour), unsigned(r->externalColour));
  } else if (Is(key, "data", 4)) {
    a.Put("%g", D(lib.GetProfileValue(e, Whole(next))));
  } else {
    const int v = LookupKeyword(key, words::kMaterialValues);
    if (v >= 0 && v < kElementPropertyCount) a.Put("%g", D(lib.GetElementProperty(e, v)));
  }
}

// ---- schedule.
void ScheduleKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const ScheduleClass& schedules = s.Program().Schedules();
  if (Is(key, "index", 5)) {
    // The whole rest of the text is the name, so names with blanks in them can be found.
    const std::string_view name = TrimBlanks(args);
    int found = -1;
    for (int i = 0; i < schedules.GetCount() && found < 0 && !name.empty(); ++i) {
      const char* n = schedules.GetName(i);
      if (n && std::strlen(n) == name.size() && StartsWithIgnoringCase(n, name)) found = i;
    }
    a.Put("%d", found);
  } else if (Is(key, "name", 4)) {
    const int i = Whole(args);
    // An index that is not in the table still gets a text: -1 and indexes past the end read as no
    // schedule, and anything below -1 as varying values.
    if (schedules.IsValidIndex(i))
      a.Quoted(schedules.GetName(i));
    else
      a.Quoted(i < -1 ? "<<Varies>>" : "[No Schedule]");
  } else if (Is(key, "day", 3)) {
    int v[2] = {-1, -1};
    ReadInts(args, v, 2);
    const ScheduleRecord* r = schedules.GetSchedule(v[0]);
    // Days count from 0 here, 0 to 364, where the weather keys count them from 1.
    if (r && v[1] >= 0 && v[1] < 365) a.Put("%d", int(r->dayMap[v[1]]));
  }
}

// ---- weather.
void WeatherKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const LocationData* climate = s.Program().Climate();
  // The file comes from the current climate's own record, so it is answered before the test of the
  // program's climate pointer.
  if (Is(key, "file", 4)) {
    const CurrentClimate& current = TheCurrentClimate();
    if (current.IsLoaded()) a.Quoted(current.path);
    return;
  }
  if (!climate) return;
  const int channel = LookupKeyword(FirstWord(key), words::kWeatherValues);
  int v[2] = {1, 0};
  ReadInts(args, v, 2);
  // The day is given from 1 and the hour from 0: "32 14" reads day 31, hour 14. The defaults give
  // the first hour of the year.
  int day = v[0] - 1, hour = v[1];
  // An hour the climate does not hold reads as 0, as the climate's own
  // getters give (a day far outside the year never wraps to a real one).
  if (day < 0 || day >= 365 || hour < 0 || hour > 23) day = hour = -1;
  switch (channel) {
    case 0: a.Put("%0.3f", D(climate->GetTemperature(day, hour))); break;
    case 1: a.Put("%0.3f", D(climate->GetHumidity(day, hour))); break;
    case 2: a.Put("%0.3f", D(climate->GetDirectRadiation(day, hour))); break;
    case 3: a.Put("%0.3f", D(climate->GetDiffuseRadiation(day, hour))); break;
    case 4: a.Put("%0.3f", D(climate->GetWindSpeed(day, hour))); break;
    case 5: a.Put("%0.3f", double(climate->GetWindDirection(day, hour))); break;
    case 6: a.Put("%0.3f", double(climate->GetCloudCover(day, hour))); break;
    // The raw slot (tenths of a millimetre), as other programs read it.
    case 7: a.Put("%0.3f", double(GetHourlyRainfall(*climate, day, hour))); break;
    // Codes 10 and 11 answer a pair: direct and diffuse radiation, or wind speed and direction. A
    // code without a case, an unknown word's included, answers nothing.
    case 10:
      a.Put("%g, %g", D(climate->GetDirectRadiation(day, hour)), D(climate->GetDiffuseRadiation(day, hour)));
      break;
    case 11: a.Put("%g, %g", D(climate->GetWindSpeed(day, hour)), double(climate->GetWindDirection(day, hour))); break;
    default: break;
  }
}

// ---- grid.
int ShownChannel(const BaseGridClass& g) { return g.header.shownChannel < 5 ? g.header.shownChannel : 0; }

void GridKeys(std::string_view key, std::string_view args, Answer& a) {
  BaseGridClass& g = TheGrid;
  const GridHeader& h = g.header;
  if (Is(key, "titl", 4)) {
    a.Quoted(g.Title());
  } else if (Is(key, "size", 4)) {
    a.Put("%d, %d", h.cols, h.rows);
  } else if (Is(key, "data", 4)) {
    a.Put("%d", int(h.shownChannel));
  } else if (Is(key, "cell", 4)) {
    int v[3] = {0, 0, -1};
    ReadInts(args, v, 3);
    const int channel = v[2] < 0 || v[2] > 4 ? ShownChannel(g) : v[2];
    // The position is checked before the node is read. HasNodes is asked besides, since cols and
    // rows alone do not prove that there are nodes.
    if (v[0] < 0 || v[1] < 0 || v[0] >= h.cols || v[1] >= h.rows || !g.HasNodes()) return;
    // The cast to int8_t gives the flag a sign: a byte of 255 is answered as -1.
    a.Put("%g, %d", D(g.GetValue(v[0], v[1], channel)), int(std::int8_t(g.GetNodeFlag(v[0], v[1]))));
  } else if (Is(key, "pos", 3)) {
    int v[2] = {0, 0};
    ReadInts(args, v, 2);
    Vector3D p;
    // A position outside the grid, or one the grid cannot place, answers the origin; p is reset in
    // case the failed call changed it.
    if (v[0] < 0 || v[1] < 0 || v[0] >= h.cols || v[1] >= h.rows || !g.GetDisplayNodePoint(v[0], v[1], &p))
      p = Vector3D();
    PutPoint(a, p);
  } else if (Is(key, "desc", 4) || Is(key, "unit", 4)) {
    int channel = -1;
    ReadInts(args, &channel, 1);
    if (channel < 0 || channel > 4) channel = ShownChannel(g);
    a.Quoted(Is(key, "desc", 4) ? g.ChannelName(channel) : g.ChannelUnits(channel));
  } else if (Is(key, "min", 3)) {
    a.Put("%g, %g, %g", D(h.minExtent[0]), D(h.minExtent[1]), D(h.minExtent[2]));
  } else if (Is(key, "max", 3)) {
    a.Put("%g, %g, %g", D(h.maxExtent[0]), D(h.maxExtent[1]), D(h.maxExtent[2]));
  } else if (Is(key, "scale", 5)) {
    a.Put("%g, %g, %g", D(h.displayMin), D(h.displayMax), D(h.contourStep));
  } else if (Is(key, "aver", 4)) {
    // UpdateStatistics runs in a statement of its own: as an argument of Put it might be evaluated
    // after visibleNodes and fractionAboveMin were read, and those could then belong to an earlier
    // state.
    const float average = g.UpdateStatistics(ShownChannel(g));
    a.Put("%g, %d, %g", D(average), g.visibleNodes, D(g.fractionAboveMin));
  } else if (Is(key, "base", 4)) {
    a.Put("%g", D(g.planePosition));
  } else if (Is(key, "axis", 4)) {
    a.Put("%d", h.planeAxis);
  } else if (Is(key, "rang", 4)) {
    float lo = 0, hi = 0;
    g.GetPlaneRange(&lo, &hi);
    a.Put("%g, %g", D(lo), D(hi));
  } else if (Is(key, "flag", 4)) {
    const int mask = LookupKeyword(FirstWord(args), words::kGridDisplayFlags);
    // The masked bits themselves are answered, not 1: a mask of 4 gives 4 or 0. An unknown word
    // leaves the buffer alone.
    if (mask >= 1) a.Put("%d", int(h.displayFlags & std::uint32_t(mask)));
  }
}

// ---- grid3d.: a cell named by i, j, k answers only inside the volume.
const GridCell3D* Cell3D(const BaseGridClass& g, int i, int j, int k) {
  if (g.cells.empty() || i < 0 || j < 0 || k < 0 || i >= g.LineCount(0) || j >= g.LineCount(1) ||
      k >= g.LineCount(2))
    return nullptr;
  // The flat index is checked against the vector too, so line counts that do not fit the stored
  // cells cannot lead to a read past the end.
  const int index = g.Cell3DIndex(i, j, k);
  if (index < 0 || std::size_t(index) >= g.cells.size()) return nullptr;
  return &g.cells[std::size_t(index)];
}

void Grid3DKeys(std::string_view key, std::string_view args, Answer& a) {
  const BaseGridClass& g = TheGrid;
  if (Is(key, "cell", 4) || Is(key, "vect", 4) || Is(key, "stat", 4)) {
    // The fourth number, the channel, starts as the shown one. cell accepts only 0 to 2, so a
    // shown channel of 3 or 4 answers nothing unless another is given.
    int v[4] = {0, 0, 0, ShownChannel(g)};
    ReadInts(args, v, 4);
    const GridCell3D* c = Cell3D(g, v[0], v[1], v[2]);
    if (!c) return;
    if (Is(key, "cell", 4)) {
      if (v[3] >= 0 && v[3] <= 2) a.Put("%g, %d", D(c->value[v[3]]), c->cellFlags);
    } else if (Is(key, "vect", 4)) {
      a.Put("%g, %g, %g", D(c->vector[0]), D(c->vector[1]), D(c->vector[2]));
    } else {
      a.Put("%d", c->cellFlags);
    }
  } else if (Is(key, "pos", 3)) {
    float v[3] = {0, 0, 0};
    ReadFloats(args, v, 3);
    Vector3D p;
    g.Cell3DToModel(v[0], v[1], v[2], &p);
    PutPoint(a, p);
  } else if (Is(key, "inde", 4)) {
    float v[3] = {0, 0, 0};
    ReadFloats(args, v, 3);
    int i = 0, j = 0, k = 0;
    // Without cells the lookup is skipped and all four numbers are 0. A caller has to look at the
    // last one before using the indexes, since 0, 0, 0 can also be a real cell.
    const int inside = g.cells.empty() ? 0 : g.FindCell3D(v[0], v[1], v[2], &i, &j, &k);
    a.Put("%d, %d, %d, %d", i, j, k, inside ? 1 : 0);
  } else if (Is(key, "valu", 4)) {
    float v[3] = {0, 0, 0};
    ReadFloats(args, v, 3);
    int channel = ShownChannel(g);
    int ints[4] = {0, 0, 0, channel};
    // The text is read twice: as floats for the point, then as whole numbers only for the fourth,
    // the channel. One outside 0 to 2 becomes 0.
    ReadInts(args, ints, 4);
    channel = ints[3] >= 0 && ints[3] <= 2 ? ints[3] : 0;
    float value = 0.0f;
    const int inside = g.cells.empty() ? 0 : g.Sample3D(v[0], v[1], v[2], &value, channel);
    a.Put("%g, %d", D(inside ? value : 0.0f), inside ? 1 : 0);
  }
}

// ---- results: the thermal engine's arrays (none until it is there).
void ResultsKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  if (Is(key, "array", 5)) {
    const float* array = s.queryWindow.graphArray ? s.queryWindow.graphArray() : nullptr;
    int v[2] = {-1, -1};
    ReadInts(args, v, 2);
    // Each day takes 24 places in a row: day 2, hour 5 is element 2 * 24 + 5 = 53. Both count from
    // 0.
    if (array && v[0] >= 0 && v[0] < 365 && v[1] >= 0 && v[1] < 24) a.Put("%g", D(array[v[0] * 24 + v[1]]));
  }
  if (Is(key, "gains.", 6)) {
    // The rest of the key names the gain path. Zone and hour must both be given, and the hook is
    // asked only with a known path and an hour from 0 to 23.
    const int path = LookupKeyword(FirstWord(After(key, 6)), words::kThermalGainKinds);
    int v[2] = {-1, -1};
    float value = 0.0f;
    // The zone is checked against the gains table by the hook.
    if (path >= 0 && ReadInts(args, v, 2) == 2 && v[1] >= 0 && v[1] < 24 && s.queryWindow.zoneGain &&
        s.queryWindow.zoneGain(v[0], v[1], path, value))
      a.Put("%g", D(value));
  } else if (Is(key, "solar.", 6)) {
    const int which = LookupKeyword(FirstWord(After(key, 6)), words::kSurfaceValues);
    int hour = -1;
    ReadInts(args, &hour, 1);
    if (which > 0 && (hour < 0 || hour > 23)) return;  // the area needs no hour
    float value = 0.0f;
    if (which >= 0 && s.queryWindow.solarValue && s.queryWindow.solarValue(which, which > 0 ? hour : 0, value))
      a.Put("%g", D(value));
  }
}

// ---- attribute.
void AttributeKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const Model3DClass& m = s.Program().Model();
  if (Is(key, "name", 4)) {
    const int slot = Whole(args);
    if (slot < 0 || slot > 2) {
      a.Quoted("[Bad Index]");
    } else {
      const char* name = m.GetValueChannelName(slot);
      a.Quoted(name ? name : "");
    }
  } else if (Is(key, "scale", 5)) {
    a.Put("%g, %g", D(m.valueRangeMin), D(m.valueRangeMax));
  } else if (Is(key, "flags", 5)) {
    // flags answers the whole word and must be tested before flag, which would also match it.
    a.Put("%d", int(m.calcOptions));
  } else if (Is(key, "flag", 4)) {
    const int bit = LookupKeyword(FirstWord(args), words::kAttributeFlags);
    if (bit >= 1) a.Put("%d", (m.calcOptions & bit) ? 1 : 0);
  }
}

// ---- zone.
void ZoneKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  if (Is(key, "index", 5)) {
    // The rest of the text after the zone word is the name.
    const std::string_view name = TrimBlanks(args);
    int found = -1;
    for (int i = 0; i < m.GetZoneCount() && found < 0; ++i) {
      const ZoneData& z = m.zones[i];
      // The comparison is exact, case included, unlike the material and schedule lookups; the
      // first of equal names wins.
      if (std::string_view(z.name, strnlen(z.name, sizeof z.name)) == name) found = i;
    }
    a.Put("%d", found);
    return;
  }
  const int zone = Whole(args);
  const std::string_view next = NextWord(args) == args ? std::string_view() : NextWord(args);
  const ZoneData* z = m.GetZone(zone);
  if (Is(key, "name", 4)) {
    a.Quoted(z ? std::string_view(z->name, strnlen(z->name, sizeof z->name)) : std::string_view("<<Varies>>"));
    return;
  }
  if (!z) return;
  auto inRange = [](int v, int n) { return v >= 0 && v < n; };
  if (Is(key, "curr", 4)) {
    a.Put("%d", m.currentZone == zone ? 1 : 0);
  } else if (Is(key, "hidd", 4)) {
    a.Put("%d", (z->flags & 128) ? 1 : 0);
  } else if (Is(key, "lock", 4)) {
    a.Put("%d", (z->flags & 32) ? 1 : 0);
  } else if (Is(key, "ther", 4)) {
    a.Put("%d", (z->flags & 64) ? 1 : 0);
  } else if (Is(key, "off", 3)) {
    a.Put("%d", (z->flags & 16) ? 1 : 0);
  } else if (Is(key, "col", 3)) {
    a.Put("%X %X %X", unsigned(z->color), unsigned(z->shadowColor), unsigned(z->reflectColor));
  } else if (Is(key, "acti", 4)) {
    a.Put("%d", z->occupantActivity);
  } else if (Is(key, "syst", 4)) {
    a.Put("%d", z->systemType);
  } else if (Is(key, "occu", 4)) {
    a.Put("%d, %d, %d", int(z->occupants), int(z->percentageFull), int(z->seatingType));
  } else if (Is(key, "sche", 4)) {
    a.Put("%d, %d, %d", z->occupantSchedule, z->ventilationSchedule, z->sensibleSchedule);
  } else if (Is(key, "oper", 4)) {
    a.Put("%d, %d, %d, %d", int(z->systemWeekdayStart), int(z->systemWeekdayStop), int(z->systemWeekendStart),
          int(z->systemWeekendStop));
  } else if (Is(key, "temp", 4)) {
    // An hour outside 0..23 has no stored temperature: 0, as for any hour
    // the thermal calculation did not reach.
    a.Put("%g", D(GetZoneHourlyTemp(m, zone, Whole(next))));
  } else if (Is(key, "heat", 4)) {
    const int mo = Whole(next);
    if (inRange(mo, 12)) a.Put("%g", D(z->heating[mo]));
  } else if (Is(key, "cool", 4)) {
    const int mo = Whole(next);
    if (inRange(mo, 12)) a.Put("%g", D(z->cooling[mo]));
  } else if (Is(key, "dist", 4)) {
    // Two numbers share a month, and the run goes through heating first, then cooling: 10 gives 5
    // and heating[5], 31 gives 15 and cooling[3]. From 48 on nothing is answered.
    const int mo = Whole(next) / 2;
    if (mo >= 12 && mo < 24)
      a.Put("%g", D(z->cooling[mo - 12]));
    else if (inRange(mo, 12))
      a.Put("%g", D(z->heating[mo]));
  } else if (Is(key, "comf", 4)) {
    int day = SunPosition.dayOfYear;
    float hour = SunPosition.hour;
    // The day and hour default to the current ones. A day alone changes only the day; with two
    // numbers the hour is read as a float, so "172 14.5" means day 172 at 14.5.
    if (ReadInts(next, &day, 1) == 1) {
      float both[2] = {0, hour};
      if (ReadFloats(next, both, 2) == 2) hour = both[1];
    }
    ComfortInputs io;  // 1.0, 1.0, 21.0, 20.0, 0.5, 60.0
    // The zones' temperatures of that day first, from the thermal engine
    // (its checks of the adjacency data and the climate may refuse: then
    // nothing is answered); without the engine, as they stand.
    const auto zoneDay = [](int dayOfYear) {
      const std::function<int(int, bool)>& calculate = TheComfortZoneDays();
      // The day changes from counting from 1 to counting from 0 and is clamped into the climate's
      // days: 1 becomes 0, and so does 0. With no calculation set, the test passes.
      return !calculate || calculate(std::clamp(dayOfYear - 1, 0, kClimateDays - 1), true) == 1;
    };
    if (CalcZoneComfort(m, zone, day, hour, &io, zoneDay))
      a.Put("%g, %g, %g, %g", D(io.pmv), D(io.ppd), D(io.tr), D(io.ta));
  } else {
    const int v = LookupKeyword(FirstWord(key), words::kZoneProperties);
    // The code chooses the table: 0 to 23 index values, and 100 to 111 index designValues after
    // taking off 100, so 105 reads designValues[5]. Other codes answer nothing.
    if (v >= 0 && v < 24)
      a.Put("%g", D(z->values[v]));
    else if (v >= 100 && v < 112)
      a.Put("%g", D(z->designValues[v - 100]));
  }
}

// ---- object.
// The object's k-th node (k below 0 the last); -1 when k is outside its nodes.
int ObjectNode(const Model3DClass& m, int object, std::string_view next) {
  return m.GetObjectNode(object, Whole(next));
}

// Averages the centres of the selected objects, each counting alike whatever its size: centres (0,
// 0, 0) and (4, 2, 0) give (2, 1, 0). With none selected the sum is returned undivided, which
// avoids a division by zero.
Vector3D SelectedCentre(const Model3DClass& m) {
  Vector3D sum;
  int n = 0;
  for (int i = 0; i < m.GetObjectCount(); ++i)
    if (m.objects[i].state == kSelected) sum = sum + m.objects[i].center, ++n;
  return n ? Vector3D(sum.x / float(n), sum.y / float(n), sum.z / float(n)) : sum;
}

void ObjectKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  const int object = Whole(args);
  const std::string_view next = NextWord(args) == args ? std::string_view() : NextWord(args);
  const ObjectData* o = m.GetObject(object);
  // An object index of -1 means the selection here. This and the next two tests come before the
  // null check because they answer something even without an object: the centre, a zero vector or
  // 0.
  if (Is(key, "cent", 4) && object == -1) {
    PutPoint(a, SelectedCentre(m));
    return;
  }
  if (Is(key, "vect", 4) && !o) {
    PutPoint(a, Vector3D());
    return;
  }
  if (Is(key, "flag", 4) || Is(key, "tag", 3)) {
    const int mask = Whole(next);
    const std::int32_t word = o ? (Is(key, "flag", 4) ? o->flags : o->tags) : 0;
    // Any shared bit answers 1. A mask of 0 or less answers 0, so that -1 does not match every set
    // flag.
    a.Put("%d", mask >= 1 && (word & mask) ? 1 : 0);
    return;
  }
  if (!o) return;
  float p[7] = {0, 0, 0, 0, 0, 0, 0};
  if (Is(key, "angle", 5)) {
    const int kind = LookupKeyword(FirstWord(next), words::kOrientationValues);
    if (kind < 0) return;
    const float angle =
        kind == 2 || kind == 3 ? m.GetObjectSunAngle(object, SunPosition, kind) : m.GetObjectOrientation(object, kind);
    a.Put("%0.2f", double(angle) * kDegreesPerRadian);
  } else if (Is(key, "type", 4)) {
    a.Put("%d", o->type);
  } else if (Is(key, "mat", 3)) {
    a.Put("%d", o->material);
  } else if (Is(key, "alt", 3)) {
    a.Put("%d", o->alternate);
  } else if (Is(key, "link", 4)) {
    a.Put("%d", o->link);
  } else if (Is(key, "equ", 3)) {
    a.Put("%g, %g, %g, %g", D(o->plane.a), D(o->plane.b), D(o->plane.c), D(o->plane.d));
  } else if (Is(key, "nodes", 5)) {
    a.Put("%d", o->NodeCount());
  } else if (Is(key, "first", 5)) {
    a.Put("%d", o->firstNode);
  } else if (Is(key, "last", 4)) {
    a.Put("%d", o->lastNode);
  } else if (Is(key, "node.p", 6)) {
    const int n = ObjectNode(m, object, next);
    if (m.IsValidNode(n)) PutPoint(a, m.nodes[n].position);
  } else if (Is(key, "node.t", 6)) {
    const int n = ObjectNode(m, object, next);
    if (m.IsValidNode(n)) a.Put("%d", GetNodeType(m, n));
  } else if (Is(key, "node", 4)) {
    const int n = ObjectNode(m, object, next);
    if (n >= 0) a.Put("%d", n);
  } else if (Is(key, "norm", 4)) {
    PutPoint(a, o->normal);
  } else if (Is(key, "vect", 4)) {
    PutPoint(a, GetObjectVector(m, object));
  } else if (Is(key, "cent", 4)) {
    PutPoint(a, o->center);
  } else if (Is(key, "distance", 8)) {
    ReadFloats(next, p, 3);
    const Vector3D q(p[0], p[1], p[2]);
    if (o->flags & kObjSurface) {
      const PlaneEquation& e = o->plane;
      // The plane equation gives the perpendicular distance as long as its normal has length 1:
      // for the plane 0, 0, 1, -3 and the point (5, 5, 10) it is 7. Objects without the surface
      // flag are measured to their centre.
      a.Put("%g", std::fabs(double(e.a) * q.x + double(e.b) * q.y + double(e.c) * q.z + double(e.d)));
    } else {
      a.Put("%g", D(Distance3D(q, o->center)));
    }
  } else if (Is(key, "reflect", 7)) {
    ReadFloats(next, p, 3);
    PutPoint(a, m.ReflectVector(object, Vector3D(p[0], p[1], p[2])));
  } else if (Is(key, "coplanar", 8)) {
    ReadFloats(next, p, 3);
    a.Put("%d", m.IsPointOnObjectPlane(object, p[0], p[1], p[2], 1.0f) ? 1 : 0);
  } else if (Is(key, "inside", 6)) {
    int children = 1;
    // children stays 1 unless a fourth number is given; the second read is there only to take that
    // number as an int.
    if (ReadFloats(next, p, 3) == 3) {
      int four[4] = {0, 0, 0, 1};
      if (ReadInts(next, four, 4) == 4) children = four[3];
    }
    a.Put("%d", m.IsPointInObject(object, Vector3D(p[0], p[1], p[2]), children) ? 1 : 0);
  } else if (Is(key, "intersect", 9)) {
    ReadFloats(next, p, 6);
    PutPoint(a, m.IntersectObjectPlane(object, Vector3D(p[0], p[1], p[2]), Vector3D(p[3], p[4], p[5])));
  } else if (Is(key, "sameside", 8)) {
    ReadFloats(next, p, 6);
    a.Put("%d", ArePointsOnSameSide(o->plane, Vector3D(p[0], p[1], p[2]), Vector3D(p[3], p[4], p[5]), 1.0f) ? 1 : 0);
  } else if (Is(key, "pt.", 3)) {
    // Sampling spans several queries: init starts on an object, then rand or any other step asks
    // the same iterator for a further point. The object index must be valid in each of them,
    // because the null check above comes first, though only init uses it.
    const std::string_view step = After(key, 3);
    // Made on first use and kept in the interpreter, so that its position outlives this call.
    if (!s.sampleIterator)
      s.sampleIterator = std::make_shared<ObjectSampleIterator>(m, s.Program().Analysis(), true);
    if (Is(step, "init", 4)) {
      float density = 0.0f;
      ReadFloats(next, &density, 1);
      if (std::fabs(s.sampleDensity) < 0.01f && std::fabs(density) < 0.01f) density = m.sampleSpacing > 0 ? 1.0f : 1.0f;
      // A density that is not finite, or is smaller than 0.01 in size, is not stored; init then
      // goes on with the density already held.
      if (std::isfinite(density) && std::fabs(density) >= 0.01f) s.sampleDensity = density;
      a.Put("%d", s.sampleIterator->GetSamplePoint(object, s.sampleDensity));
    } else {
      const int result = s.sampleIterator->GetSamplePoint(Is(step, "rand", 4) ? -3 : -1, s.sampleDensity);
      // currentPoint is read after GetSamplePoint, because the sample is taken from the shared
      // analysis buffer; read before the call, it would be whatever point stood there earlier.
      const Vector3D& q = s.Program().Analysis().Buffer().currentPoint;
      a.Put("%g, %g, %g, %d", D(q.x), D(q.y), D(q.z), result);
    }
  } else {
    const int v = LookupKeyword(FirstWord(key), words::kObjectValues);
    // Code 7 is the object's own index and is answered without asking the model; SelectionKeys
    // treats 7 the same way.
    if (v == 7)
      a.Put("%g", double(object));
    else if (v >= 0)
      a.Put("%g", D(m.GetObjectValue(object, v)));
  }
}

// ---- selection.
void SelectionKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  const int n = m.GetObjectCount();
  auto same = [&](auto field) {
    // -2 marks that nothing was seen yet. The common value is returned, or -1 when the selection
    // is empty or mixed: materials 4, 4 and 7 give -1.
    int value = -2;
    for (int i = 0; i < n; ++i) {
      if (m.objects[i].state != kSelected) continue;
      const int v = field(m.objects[i]);
      if (value == -2)
        value = v;
      else if (value != v)
        return -1;
    }
    return value == -2 ? -1 : value;
  };
  // The model keeps the count of its selected objects.
  const int count = m.selectedCount;
  if (Is(key, "type", 4)) {
    a.Put("%d", same([](const ObjectData& o) { return o.type; }));
  } else if (Is(key, "mat", 3)) {
    a.Put("%d", same([](const ObjectData& o) { return o.material; }));
  } else if (Is(key, "alt", 3)) {
    a.Put("%d", same([](const ObjectData& o) { return o.alternate; }));
  } else if (Is(key, "cou", 3)) {
    a.Put("%d", count);
  } else if (Is(key, "nex", 3) || Is(key, "pre", 3)) {
    int start = m.currentObject;
    ReadInts(args, &start, 1);
    const int step = Is(key, "nex", 3) ? 1 : -1;
    int found = -1;
    if (n > 0) {
      // A start outside the list is set so that the first step lands on an end: with 5 objects,
      // nex starts from 4 and looks at 0 first, pre starts from 0 and looks at 4.
      int i = start < 0 || start >= n ? (step > 0 ? n - 1 : 0) : start;
      for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the remainder from going negative. After n steps the search is back at a
        // valid start, so a sole selected object finds itself.
        i = (i + step + n) % n;
        if (m.objects[i].state == kSelected) {
          found = i;
          break;
        }
      }
    }
    // The current object moves to the one found, so nex repeated without a start walks through the
    // selection; when nothing is found it stays.
    if (found >= 0) m.currentObject = found;
    a.Put("%d", found);
  } else {
    const int v = LookupKeyword(FirstWord(key), words::kObjectValues);
    // Code 7 adds up the indexes, the others the objects' values. The count is answered beside the
    // total, so a mean can be formed from the two.
    if (v < 0 || v > 7) return;
    double total = 0.0;
    for (int i = 0; i < n; ++i)
      if (m.objects[i].state == kSelected) total += v == 7 ? double(i) : double(m.objects[i].Value(v));
    a.Put("%g %d", total, count);
  }
}

// ---- node.
void NodeKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const NodeData* node = s.Program().Model().GetNode(Whole(args));
  if (!node) return;
  if (Is(key, "pos", 3))
    a.Put("%0.3f, %0.3f, %0.3f", D(node->position.x), D(node->position.y), D(node->position.z));
  else if (Is(key, "type", 4))
    a.Put("%d", GetNodeType(s.Program().Model(), Whole(args)));
}

}  // namespace

// Each prefix includes its dot, so grid. does not catch grid3d. and the order of the tests is
// free. A key of no family leaves the buffer as it is.
void ModelHalf(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  if (Is(key, "model.", 6)) ModelKeys(s, After(key, 6), args, a);
  else if (Is(key, "project.", 8)) ProjectKeys(s, After(key, 8), args, a);
  else if (Is(key, "material.", 9)) MaterialKeys(s, After(key, 9), args, a);
  else if (Is(key, "schedule.", 9)) ScheduleKeys(s, After(key, 9), args, a);
  else if (Is(key, "weather.", 8)) WeatherKeys(s, After(key, 8), args, a);
  else if (Is(key, "grid.", 5)) GridKeys(After(key, 5), args, a);
  else if (Is(key, "grid3d.", 7)) Grid3DKeys(After(key, 7), args, a);
  else if (Is(key, "results.", 8)) ResultsKeys(s, After(key, 8), args, a);
  else if (Is(key, "attribute.", 10)) AttributeKeys(s, After(key, 10), args, a);
  else if (Is(key, "zone.", 5)) ZoneKeys(s, After(key, 5), args, a);
  else if (Is(key, "object.", 7)) ObjectKeys(s, After(key, 7), args, a);
  else if (Is(key, "selection.", 10)) SelectionKeys(s, After(key, 10), args, a);
  else if (Is(key, "node.", 5)) NodeKeys(s, After(key, 5), args, a);
  else if (Is(key, "shading.", 8)) ShadingKeys(s, After(key, 8), args, a);
}

}  // namespace olx::scripting::query
