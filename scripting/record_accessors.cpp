// The scripts' data functions: tables built from the zone, object and node
// records and the analysis grid's header, keyed as the record layouts say
// (record_layouts.h). Sub-tables: "temperature", "heating", "cooling" and
// "attributes" keyed from 1, "pos", "max" and "min" keyed "x", "y", "z",
// the grid's "description" and "units" keyed from 0, "scale" keyed "min",
// "max", "inc".
#include "scripting/record_accessors.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>

#include "analysis/grid/base_grid.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "scripting/record_layouts.h"

namespace olx::scripting {

namespace {

// The registry key of the state's RecordAccess.
const char kAccessKey = 0;

// Looks the pointer up by the address of kAccessKey, not by its value, so no other registry entry
// can collide with it. A state that never had one stored yields nil, which lua_touserdata turns
// into null, and the callers test for that. The pop matters: IndexArgument reads the top of the
// stack afterwards, and a leftover value there would be taken for the script's index.
RecordAccess* Access(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kAccessKey);
  auto* access = static_cast<RecordAccess*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return access;
}

// The index: the last argument truncated to a whole number, 0 when there is
// none; a value that no int holds names nothing (-1).
int IndexArgument(lua_State* L) {
  const int top = lua_gettop(L);
  if (top == 0) return 0;
  // lua_tonumber also accepts numeric strings and gives 0 for what is no number, so such an
  // argument asks for index 0. The range is tested before the cast because converting a double
  // that no int holds is undefined in C++. Thus 2.9 gives 2, while 3e9 and NaN give -1.
  const lua_Number v = lua_tonumber(L, top);
  if (!std::isfinite(v) || v <= -2147483648.0 || v >= 2147483648.0) return -1;
  return int(v);
}

// Returns 0, the count of Lua results, so that a data function can end with "return Warn(...)" and
// hand the script nothing.
int Warn(lua_State* L, const char* function) {
  const std::string line = std::string("warning: invalid parameter(s) for '") + function + "' function.";
  RecordAccess* access = Access(L);
  if (access && access->output) {
    // lua_getglobal pushes a value whatever its type, so both this branch and the last one must
    // take it off again: here lua_pcall consumes the function with its argument, there the pop
    // does it.
    access->output(line);
  } else if (lua_getglobal(L, "print") == LUA_TFUNCTION) {
    lua_pushstring(L, line.c_str());
    // The call is protected because a script may have put its own function in place of print, and
    // an error raised in that must not end the script from inside a warning.
    lua_pcall(L, 1, 0, 0);
  } else {
    lua_pop(L, 1);
  }
  return 0;
}

// Whole-number fields as Lua integers, the others as numbers.
template <class T>
void Set(lua_State* L, const char* key, T value) {
  // Expects the table being filled on top of the stack. Once key and value are pushed the table
  // lies at -3, and lua_settable takes both off, leaving the table on top for the next field.
  lua_pushstring(L, key);
  if constexpr (std::is_integral_v<T>)
    lua_pushinteger(L, lua_Integer(value));
  else
    lua_pushnumber(L, lua_Number(value));
  lua_settable(L, -3);
}

// The text fields have a fixed size and may be filled to the last byte with no NUL, so the length
// is searched for within `field` bytes only.
void SetText(lua_State* L, const char* key, const char* text, std::size_t field) {
  lua_pushstring(L, key);
  lua_pushlstring(L, text, strnlen(text, field));
  lua_settable(L, -3);
}

// A sub-table of `n` floats keyed from `base`.
void SetArray(lua_State* L, const char* key, const float* values, int n, int base) {
  // The outer table's key is pushed before the new table, so that the last lua_settable finds key
  // and sub-table in order and attaches them. Inside the loop -3 is the sub-table, after it the
  // outer one.
  lua_pushstring(L, key);
  lua_newtable(L);
  for (int i = 0; i < n; ++i) {
    lua_pushinteger(L, base + i);
    lua_pushnumber(L, values[i]);
    lua_settable(L, -3);
  }
  lua_settable(L, -3);
}

// Like SetArray with letters for keys: the three Set calls fill the inner table while it is on
// top, and the last line hangs it into the outer table.
void SetXYZ(lua_State* L, const char* key, float x, float y, float z) {
  lua_pushstring(L, key);
  lua_newtable(L);
  Set(L, "x", x);
  Set(L, "y", y);
  Set(L, "z", z);
  lua_settable(L, -3);
}

// Copies what `read` takes from the model where the model may be read.
bool Read(RecordAccess* access, const std::function<void()>& read) {
  // With nothing set to carry the copy over, it is made at once on the calling thread. Either way
  // `read` writes into the caller's locals by reference, so it must have finished before this
  // returns.
  if (!access || !access->onMainThread) {
    read();
    return true;
  }
  return access->onMainThread(read);
}

}  // namespace

// The state holds a bare pointer and never frees it. A second call replaces the first pointer.
void SetRecordAccess(lua_State* L, RecordAccess* access) {
  lua_pushlightuserdata(L, access);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kAccessKey);
}

// The pattern getObjectData and getNodeData share: copy the whole record inside Read, then build
// the table from the copy, so that no Lua call runs while the model is being read. There are two
// ways to return nothing: silently when Read could not run, and with a warning when the index
// names no record.
int getZoneData(lua_State* L) {
  RecordAccess* access = Access(L);
  const int index = IndexArgument(L);
  ZoneData zone{};
  bool found = false;
  if (!Read(access, [&] {
        // A missing access or model ends as a null record too, and so leads to the same warning as
        // a bad index.
        const ZoneData* z = access && access->model ? access->model->GetZone(index) : nullptr;
        if (z) zone = *z;
        found = z != nullptr;
      }))
    return 0;
  if (!found) return Warn(L, "getZoneData");
  const ZoneData* z = &zone;
  lua_newtable(L);
  Set(L, "index", index);
  SetText(L, "name", z->name, sizeof z->name);
  Set(L, "flags", z->flags);
  // Bit 64 of the flags given as plain 0 or 1: flags of 65 give 1, flags of 3 give 0.
  Set(L, "thermal", (z->flags & 64) ? 1 : 0);
  Set(L, "color", z->color);
  Set(L, "reflectColor", z->reflectColor);
  Set(L, "shadowColor", z->shadowColor);
  // Names for the slots of `values` that scripts get. Slots 13 to 15, 18, 19 and 23 have no name
  // here, and each index must stay below 24, the length that record_layouts.h pins.
  static constexpr struct {
    const char* key;
    int value;
  } kValues[] = {{"volume", 0},          {"surfaceArea", 1},     {"floorArea", 2},      {"systemEfficiency", 3},
                 {"comfortUpper", 4},    {"comfortLower", 5},    {"infiltration", 6},   {"ventilation", 7},
                 {"responseFactor", 8},  {"totalAdmittance", 9}, {"totalUValue", 10},   {"latentGains", 11},
                 {"sensibleGains", 12},  {"peakHeatingLoad", 16}, {"peakCoolingLoad", 17}, {"exposedArea", 20},
                 {"windowArea", 21},     {"equatorWindows", 22}};
  for (const auto& v : kValues) Set(L, v.key, z->values[v.value]);
  // Keyed from 1 as Lua arrays are, so `#` and ipairs work: temperature[0] is found at key 1,
  // temperature[23] at key 24.
  SetArray(L, "temperature", z->temperature, 24, 1);
  SetArray(L, "heating", z->heating, 12, 1);
  SetArray(L, "cooling", z->cooling, 12, 1);
  Set(L, "occupantActivity", z->occupantActivity);
  Set(L, "systemType", z->systemType);
  Set(L, "occupantSchedule", z->occupantSchedule);
  Set(L, "ventilationSchedule", z->ventilationSchedule);
  Set(L, "sensibleSchedule", z->sensibleSchedule);
  Set(L, "peakHeatingDay", z->peakHeatingDay);
  Set(L, "peakHeatingHour", z->peakHeatingHour);
  Set(L, "peakCoolingDay", z->peakCoolingDay);
  Set(L, "peakCoolingHour", z->peakCoolingHour);
  Set(L, "volumePrecision", z->volumePrecision);
  Set(L, "volumeAxis", z->volumeAxis);
  Set(L, "systemWeekdayStop", z->systemWeekdayStop);
  Set(L, "systemWeekendStop", z->systemWeekendStop);
  Set(L, "systemWeekdayStart", z->systemWeekdayStart);
  Set(L, "systemWeekendStart", z->systemWeekendStart);
  Set(L, "occupants", z->occupants);
  Set(L, "percentageFull", z->percentageFull);
  Set(L, "seatingType", z->seatingType);
  return 1;
}

// Works as getZoneData does, but the type's name is fetched and copied within the same Read, so
// nothing is looked up in the library after it.
int getObjectData(lua_State* L) {
  RecordAccess* access = Access(L);
  const int index = IndexArgument(L);
  ObjectData object{};
  char typeName[64] = {};
  bool found = false;
  if (!Read(access, [&] {
        const ObjectData* o = access && access->model ? access->model->GetObject(index) : nullptr;
        if (!o) return;
        object = *o;
        const char* name = LibraryClass::GetTypeName(o->type);
        // A type without a name gives an empty string, and a name longer than 63 characters is
        // cut.
        std::snprintf(typeName, sizeof typeName, "%s", name ? name : "");
        found = true;
      }))
    return 0;
  if (!found) return Warn(L, "getObjectData");
  const ObjectData* o = &object;
  lua_newtable(L);
  Set(L, "index", index);
  lua_pushstring(L, "type");
  lua_pushstring(L, typeName);
  lua_settable(L, -3);
  Set(L, "flags", o->flags);
  Set(L, "tags", o->tags);
  // The low byte read as a signed number, so 255 reaches the script as -1. The two times below are
  // treated alike.
  Set(L, "state", std::int8_t(o->state));
  Set(L, "startTime", std::int8_t(o->startTime));
  Set(L, "stopTime", std::int8_t(o->stopTime));
  Set(L, "schedule", o->schedule);
  Set(L, "zone", o->zone);
  Set(L, "firstNode", o->firstNode);
  Set(L, "lastNode", o->lastNode);
  Set(L, "nodes", o->lastNode - o->firstNode);
  Set(L, "material", o->material);
  Set(L, "alternate", o->alternate);
  Set(L, "shadingMask", o->shadingMask);
  Set(L, "group", o->group);
  Set(L, "link", o->link);
  Set(L, "vectorX", o->vector.x);
  Set(L, "vectorY", o->vector.y);
  Set(L, "vectorZ", o->vector.z);
  Set(L, "centerX", o->center.x);
  Set(L, "centerY", o->center.y);
  Set(L, "centerZ", o->center.z);
  Set(L, "normalX", o->normal.x);
  Set(L, "normalY", o->normal.y);
  Set(L, "normalZ", o->normal.z);
  // The four size fields follow the kind of object: points (bit 1) an area
  // and exposed, lines and points without bit 4 a radius and length,
  // surfaces their four areas and plane.
  const bool point = o->flags & kObjPoint, surface = o->flags & kObjSurface;
  // Written under the size keys that do not apply, so a script finds all six of them on every
  // object and need not test for nil. The plane keys are there for surfaces only.
  const float none = 0.0f;
  // Tested first, so an object with both bits set is treated as a point.
  if (point) {
    Set(L, "area", o->area), Set(L, "exposed", o->exposed);
    Set(L, "radius", none), Set(L, "length", none), Set(L, "underground", none), Set(L, "panelArea", none);
  } else if (!surface) {
    // The same two record fields under other names: a line holding 0.05 in `area` and 3 in
    // `exposed` gives radius 0.05 and length 3, with area and exposed 0.
    Set(L, "radius", o->area), Set(L, "length", o->exposed);
    Set(L, "area", none), Set(L, "exposed", none), Set(L, "underground", none), Set(L, "panelArea", none);
  } else {
    Set(L, "radius", none), Set(L, "length", none);
    Set(L, "area", o->area), Set(L, "exposed", o->exposed);
    Set(L, "underground", o->underground), Set(L, "panelArea", o->panelArea);
    Set(L, "planeA", o->plane.a), Set(L, "planeB", o->plane.b);
    Set(L, "planeC", o->plane.c), Set(L, "planeD", o->plane.d);
  }
  SetArray(L, "attributes", o->attributes, 3, 1);
  return 1;
}

int getNodeData(lua_State* L) {
  RecordAccess* access = Access(L);
  const int index = IndexArgument(L);
  NodeData node{};
  bool found = false;
  if (!Read(access, [&] {
        const NodeData* n = access && access->model ? access->model->GetNode(index) : nullptr;
        if (n) node = *n;
        found = n != nullptr;
      }))
    return 0;
  if (!found) return Warn(L, "getNodeData");
  const NodeData* n = &node;
  lua_newtable(L);
  Set(L, "index", index);
  Set(L, "type", n->type);
  Set(L, "link", n->link);
  Set(L, "flags", n->flags);
  Set(L, "state", std::int8_t(n->state));
  SetXYZ(L, "pos", n->position.x, n->position.y, n->position.z);
  Set(L, "modifier", n->modifier);
  return 1;
}

// Takes no index and so never warns: without a grid of its own the access falls back to TheGrid.
// Only the header is copied, not the values of the cells.
int getGridData(lua_State* L) {
  RecordAccess* access = Access(L);
  GridHeader header{};
  if (!Read(access, [&] { header = (access && access->grid ? access->grid : &TheGrid)->header; })) return 0;
  const GridHeader& h = header;
  lua_newtable(L);
  SetText(L, "title", h.title, sizeof h.title);
  for (int which = 0; which < 2; ++which) {
    lua_pushstring(L, which == 0 ? "description" : "units");
    lua_newtable(L);
    // Keyed 0 to 4 to match the channel numbers, so a script's ipairs, which starts at 1, passes
    // over the first channel.
    for (int c = 0; c < 5; ++c) {
      lua_pushinteger(L, c);
      if (which == 0)
        lua_pushlstring(L, h.channelName[c], strnlen(h.channelName[c], sizeof h.channelName[c]));
      else
        lua_pushlstring(L, h.channelUnits[c], strnlen(h.channelUnits[c], sizeof h.channelUnits[c]));
      lua_settable(L, -3);
    }
    lua_settable(L, -3);
  }
  // The dot is part of the key, not a sub-table: a script has to write grid["cells.x"], since
  // grid.cells.x would index nil.
  Set(L, "cells.x", h.cols);
  Set(L, "cells.y", h.rows);
  Set(L, "data", h.shownChannel);
  Set(L, "axis", h.planeAxis);
  Set(L, "flags", h.displayFlags);
  Set(L, "vector", h.vectorChannel);
  Set(L, "visible", h.shownInViews);
  SetXYZ(L, "max", h.maxExtent[0], h.maxExtent[1], h.maxExtent[2]);
  SetXYZ(L, "min", h.minExtent[0], h.minExtent[1], h.minExtent[2]);
  lua_pushstring(L, "scale");
  lua_newtable(L);
  Set(L, "max", h.displayMax);
  Set(L, "min", h.displayMin);
  Set(L, "inc", h.contourStep);
  lua_settable(L, -3);
  return 1;
}

// Registration does not depend on SetRecordAccess. Called before it, the three indexed functions
// warn through print, and getGridData reads TheGrid.
void RegisterRecordAccessors(lua_State* L) {
  lua_register(L, "getZoneData", getZoneData);
  lua_register(L, "getObjectData", getObjectData);
  lua_register(L, "getNodeData", getNodeData);
  lua_register(L, "getGridData", getGridData);
}

}  // namespace olx::scripting
