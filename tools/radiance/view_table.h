#pragma once
// Camera views: adding, removing and editing the "view=" definitions, and
// the view editor's fields (type, point, direction, up, angles, clipping).
#include <string>
#include <vector>

namespace lumora {

inline constexpr const char* kFirstViewOptions =
    " -vtv -vp 0.0 0.0 0.0 -vd 1.0 0.0 0.0 -vu 0 0 1 -vh 64 -vv 48 -vs 0 -vl 0";

// Adds a view: the first gets the default definition named c1, a later one
// the last view's options under the name c<count> (the next free number
// when another view has that name). False (nothing added)
// when the table already holds the most views.
bool AddView(std::vector<std::string>& views);
// Removes the views at the indices (any order, duplicates allowed).
void RemoveViews(std::vector<std::string>& views, std::vector<int> indices);

// The view editor's fields as texts.
struct ViewFields {
  int type = 0;  // 0 Perspective (-vtv), 1 Orthographic (-vtl), 2 Hemispheric (-vth), 3 Cylindrical (-vtc), 4 Fish Eye (-vta)
  std::string point[3] = {"0.000", "0.000", "0.000"};
  std::string direction[3] = {"1.000", "0.000", "0.000"};
  std::string up[3] = {"0.000", "0.000", "1.000"};
  std::string horizontal = "64.000", vertical = "48.000";
  std::string fore = "0.0", aft = "0.0";
};
const char* ViewTypeName(int type);
const char* ViewTypeOption(int type);

// Fills the fields from a definition: fore and aft become "0.0"; fields the
// definition does not name keep their texts. The view's name, "" for a
// definition shorter than 2 characters (the fields then stay).
std::string ReadViewFields(const std::string& definition, ViewFields& fields);
// The definition rebuilt from the name and the fields: type, -vp, -vd, -vu
// with "%0.3f", -vh and -vv as whole numbers, -vo and -va only when above
// 0. False (definition unchanged, `error` saying which) when a field is not
// a number.
bool BuildViewDefinition(const std::string& name, const ViewFields& fields, std::string& definition,
                         std::string* error);

}  // namespace lumora
