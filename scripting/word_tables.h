#pragma once
// The command language's constant word tables: the keyword tables that turn
// a word into the code of a mode, kind, property or flag, and the menu
// command table that turns a dotted menu path into the (command, argument)
// pair of its menu item. A row matches every text that begins with its name
// (letter case ignored), and rows are tried in order, so a shorter name
// hides a longer one after it: those shadowed rows are kept as they are, for
// the words peers and scripts already send.
#include <cstdint>
#include <span>
#include <string_view>

#include "commands/command_ids.h"

namespace olx::scripting {

struct KeywordEntry {
  const char* name;
  std::int32_t value;
};

struct MenuCommandEntry {
  const char* name;
  std::int32_t command;
  std::int32_t argument;  // 0: the caller's argument is kept
};

using KeywordTable = std::span<const KeywordEntry>;

// The value of the first row whose name begins the text (a one-letter or
// letterless first word is read as a decimal number instead); -1 when no row
// matches or the text is empty. Leading blanks prevent a match.
int LookupKeyword(std::string_view text, KeywordTable table);
// A truth value: a truth word or a number; "non", an unknown word or a
// negative number give the default.
int ParseFlag(std::string_view text, int defaultValue);
// The command number of a menu path, by the longest row that begins it (a
// row with a non-zero argument replaces `argument`), or the number a numeric first word gives (the
// argument kept); -1 when nothing matches.
int LookupMenuCommand(std::string_view text, int& argument);
std::span<const MenuCommandEntry> MenuCommandTable();
// The row of the menu table a text names: the longest row it begins with
// (as LookupMenuCommand finds it); null for none.
const MenuCommandEntry* MenuPathOfWord(std::string_view word);
// Whether the menu table names the command number.
bool IsMenuTableCommand(int command);

// One keyword table with its title and what reads it (the reference pages).
struct NamedKeywordTable {
  const char* title;
  KeywordTable rows;
  const char* usedBy;
};
std::span<const NamedKeywordTable> KeywordTables();

namespace words {

// clang-format off
inline constexpr KeywordEntry kTruthWords[] = {
    {"non", -1}, {"tru", 1}, {"fal", 0},
};
inline constexpr KeywordEntry kMouseActions[] = {
    {"mov", 1}, {"leftdo", 2}, {"leftu", 4}, {"rightdo", 8}, {"rightu", 16}, {"leftdb", 515}, {"rightdb", 518},
};
inline constexpr KeywordEntry kZoneSystems[] = {
    {"non", 0}, {"nat", 1}, {"mix", 2}, {"air", 3}, {"hea", 4}, {"coo", 5},
};
inline constexpr KeywordEntry kZoneProperties[] = {
    {"vol", 0}, {"sur", 1}, {"flo", 2}, {"eff", 3}, {"upp", 4}, {"low", 5}, {"inf", 6}, {"ven", 7}, {"res", 8},
    {"adm", 9}, {"uva", 10}, {"lat", 11}, {"sen", 12}, {"interz", 13}, {"int", 14}, {"sol", 15}, {"peakh", 16},
    {"peakc", 17}, {"app", 18}, {"lig", 19}, {"exp", 20}, {"win", 21}, {"equ", 22}, {"rev", 107}, {"air", 108},
    {"rel", 109}, {"clo", 110}, {"lux", 111},
};
inline constexpr KeywordEntry kZoneActivities[] = {
    {"sed", 0}, {"wal", 1}, {"exe", 2}, {"str", 3},
};
inline constexpr KeywordEntry kDisplayModes[] = {
    {"mod", 0}, {"sha", 1}, {"nor", 2}, {"ske", 3}, {"hid", 4}, {"win", 5}, {"dia", 6}, {"spr", 7}, {"val", 8},
    {"zon", 9}, {"ray", 10},
};
inline constexpr KeywordEntry kElementTypes[] = {
    {"voi", 0}, {"roo", 1}, {"flo", 2}, {"cei", 3}, {"wal", 4}, {"par", 5}, {"win", 6}, {"pan", 7}, {"doo", 8},
    {"poi", 9}, {"spe", 10}, {"lig", 11}, {"app", 12}, {"lin", 13}, {"col", 14}, {"sol", 14}, {"cam", 15},
};
inline constexpr KeywordEntry kSelectionModes[] = {
    {"all", -2}, {"non", -1}, {"inv", -3}, {"chi", -4}, {"par", -5}, {"zon", -6}, {"mat", -7}, {"pri", -7},
    {"alt", -8}, {"sch", -14}, {"pre", -12}, {"obj", -10}, {"ind", -9}, {"ele", -13}, {"nor", -15}, {"tag", -16},
};
inline constexpr KeywordEntry kViewKeys[] = {
    {"pla", 0}, {"sid", 1}, {"fro", 2}, {"per", 3}, {"axo", 4}, {"res", -99}, {"zoomi", 10}, {"zoomo", 11},
    {"zoomr", 12}, {"panl", 13}, {"panu", 14}, {"panr", 15}, {"pand", 16}, {"rotatel", 6}, {"rotateu", 7},
    {"rotater", 8}, {"rotated", 9}, {"movei", 20}, {"moveo", 21}, {"movee", 22},
};
inline constexpr KeywordEntry kShadowDisplayFlags[] = {
    {"out", 1}, {"gro", 2}, {"sun", 4}, {"ana", 8}, {"rev", 64}, {"foo", 128}, {"cas", 256}, {"rec", 512},
    {"ref", 1024}, {"sha", 2048}, {"obs", 4096}, {"sel", 8192}, {"tra", 16384}, {"vie", 32768},
};
inline constexpr KeywordEntry kTransformKinds[] = {
    {"axi", 1}, {"reve", -2}, {"rot", 2}, {"tra", 0}, {"mov", 0}, {"sca", 3}, {"mir", 4}, {"nor", 6}, {"ext", 5},
    {"revo", 7}, {"nud", 8},
};
inline constexpr KeywordEntry kObjectValues[] = {
    {"are", 0}, {"exp", 1}, {"len", 1}, {"und", 2}, {"gro", 2}, {"pan", 3}, {"res", 3}, {"attr1", 4}, {"attr2", 5},
    {"attr3", 6}, {"ind", 7},
};
inline constexpr KeywordEntry kAttributeFlags[] = {
    {"tex", 1}, {"vec", 2}, {"col", 4},
};
inline constexpr KeywordEntry kObjectClasses[] = {
    {"poi", 1}, {"vec", 2}, {"pla", 12}, {"wal", 32}, {"zon", 4140}, {"sou", 3}, {"chi", 2444},
};
inline constexpr KeywordEntry kNodeTypes[] = {
    {"edi", 0}, {"con", 1}, {"lin", 2}, {"loc", 3}, {"bou", 4}, {"fil", 5}, {"arc", 6}, {"bez", 7}, {"spl", 8},
};
inline constexpr KeywordEntry kOrientationValues[] = {
    {"azi", 0}, {"alt", 1}, {"sun", 2}, {"nor", 3}, {"eye", 4},
};
inline constexpr KeywordEntry kCostUnits[] = {
    {"perm2", 0}, {"perm", 1}, {"peri", 2},
};
inline constexpr KeywordEntry kMaterialValues[] = {
    {"uva", 0}, {"adm", 1}, {"abs", 2}, {"tra", 3}, {"dec", 4}, {"lag", 5}, {"thi", 8}, {"wei", 9}, {"inte", 11},
    {"exte", 12}, {"ints", 13}, {"exts", 14}, {"intr", 15}, {"extr", 16}, {"cos", 18}, {"gre", 19}, {"emb", 20},
    {"ene", 21}, {"mai", 22}, {"lif", 23}, {"ref1", 24}, {"ref2", 25}, {"lca", 26}, {"sha", 2}, {"refr", 4},
    {"asgh", 5}, {"ashl", 6}, {"fra", 7}, {"hea", 0}, {"fue", 1}, {"ker", 2}, {"nat", 3}, {"lpg", 4}, {"coa", 5},
    {"len", 6}, {"wid", 7}, {"hei", 8}, {"poweru", 11}, {"powerp", 12}, {"wateru", 13}, {"waterp", 14}, {"can", 0},
    {"res", 1}, {"hot", 2}, {"cut", 3}, {"lum", 4}, {"snd", 0}, {"len", 0}, {"hor", 3}, {"ver", 4}, {"for", 5},
    {"aft", 6}, {"eff", 0}, {"spa", 1}, {"cov", 2},
};
inline constexpr KeywordEntry kFileTypes[] = {
    {"mod", 10}, {"rad", 13}, {"oct", 18}, {"pov", 17}, {"wrl", 15}, {"dxf", 11}, {"doe", 14}, {"htb", 41},
    {"nat", 42}, {"esp", 43}, {"ray", 5}, {"gri", 6}, {"grd", 6}, {"cfd", 50}, {"air", 51}, {"wmf", 33},
    {"emf", 33}, {"bmp", 32}, {"jpg", 37}, {"csv", 31},
};
inline constexpr KeywordEntry kGridImportModes[] = {
    {"sub", 1}, {"add", 2}, {"div", 3}, {"per", 4},
};
inline constexpr KeywordEntry kWeatherValues[] = {
    {"tem", 0}, {"rel", 1}, {"bea", 2}, {"dif", 3}, {"spe", 4}, {"dir", 5}, {"clo", 6}, {"rai", 7}, {"sol", 10},
    {"win", 11},
};
inline constexpr KeywordEntry kSurfaceValues[] = {
    {"are", 0}, {"rec", 1}, {"ref", 2}, {"ava", 3}, {"sha", 4}, {"ang", 5},
};
inline constexpr KeywordEntry kShadingAccuracy[] = {
    {"ful", 0}, {"high", 1}, {"med", 2}, {"low", 3},
};
// Each word gives the item of its name in the resource page's list ("Hourly
// Water Use" is item 9, "Hourly Coal Use" item 6).
inline constexpr KeywordEntry kResourceKinds[] = {
    {"ene", 0}, {"loa", 1}, {"sol", 2}, {"ele", 3}, {"wat", 9}, {"was", 10}, {"fue", 7}, {"ker", 8}, {"nat", 4},
    {"lpg", 5}, {"coa", 6},
};
inline constexpr KeywordEntry kSolarKinds[] = {
    {"day", 0}, {"ave", 1}, {"tot", 2}, {"ful", 3},
};
inline constexpr KeywordEntry kShadingKinds[] = {
    {"per", 0}, {"tot", 1}, {"dif", 2}, {"dir", 3},
};
inline constexpr KeywordEntry kThermalGainKinds[] = {
    {"ven", 0}, {"con", 1}, {"sol", 2}, {"int", 3}, {"zon", 4},
};
inline constexpr KeywordEntry kRayGenerationKinds[] = {
    {"ref", 0}, {"ran", 1}, {"sph", 2}, {"cyl", 3},
};
inline constexpr KeywordEntry kRayDisplayFlags[] = {
    {"rot", 1}, {"tes", 2}, {"sho", 4}, {"num", 8}, {"rel", 16}, {"dep", 128}, {"hid", 256}, {"fat", 512},
    {"arr", 1024}, {"whe", 2048},
};
inline constexpr KeywordEntry kRayTraceKinds[] = {
    {"xra", 0}, {"sou", 1}, {"lig", 2},
};
inline constexpr KeywordEntry kPartLOptions[] = {
    {"ADL1", 1}, {"ADL2", 2}, {"ele", 4}, {"tar", 8}, {"not", 16}, {"sol", 32}, {"sch", 512}, {"zon", 16384},
    {"val", 32768},
};
inline constexpr KeywordEntry kGridDisplayFlags[] = {
    {"axi", 1}, {"val", 2}, {"ext", 4}, {"con", 16}, {"pea", 64}, {"col", 128}, {"ela", 512}, {"cli", 2048},
    {"ave", 4096}, {"avg", 4096}, {"lin", 8192}, {"3d", 16384}, {"day", 32768},
};
inline constexpr KeywordEntry kOpenglDisplayFlags[] = {
    {"lig", 1}, {"ali", 2}, {"smo", 4}, {"ext", 8}, {"jit", 16}, {"seg", 32}, {"sca", 64}, {"ign", 128},
    {"sun", 256}, {"lin", 512}, {"fog", 1024}, {"hou", 2048}, {"ann", 4096}, {"ful", 8192}, {"sam", 16384},
    {"sha", 32768},
};
inline constexpr KeywordEntry kOpenglOptions[] = {
    {"ful", 1}, {"dra", 2}, {"tra", 8}, {"pro", 16}, {"opt", 32}, {"leg", 256}, {"gri", 1024}, {"ray", 2048},
    {"vol", 4096}, {"cli", 8192}, {"loc", 32768},
};
inline constexpr KeywordEntry kOctaveBands[] = {
    {"63", 0}, {"125", 1}, {"250", 2}, {"500", 3}, {"100", 4}, {"200", 5}, {"400", 6}, {"800", 7}, {"160", 8},
};
// clang-format on

}  // namespace words
}  // namespace olx::scripting
