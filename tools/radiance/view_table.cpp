/*
 * Keeps camera views as text lines, each a name followed by options, and turns one line into the
 * editor's text fields and back. ReadViewFields splits a line into words and formats its numbers;
 * BuildViewDefinition parses the edited texts again and writes a new line only once they have all
 * passed. Both go through one table of type options, indexed by the type number. Nothing is
 * remembered between calls: the list and the fields belong to the caller.
 */
#include "tools/radiance/view_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/evaluator.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

namespace {

// The position is the type number held in ViewFields, so the order must match the names in
// ViewTypeName. The length 5 is repeated in the functions that index or search this table.
const char* const kTypeOptions[] = {"-vtv", "-vtl", "-vth", "-vtc", "-vta"};

// A field's value: a plain number, or an expression the evaluator accepts.
bool FieldValue(const std::string& text, double& value) {
  const std::string trimmed = SqueezeBlanks(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  const double plain = std::strtod(trimmed.c_str(), &end);
  // The whole text has to be consumed: "2*3" stops strtod at the '*', so it goes on to the
  // evaluator instead of being taken as 2.
  if (end != trimmed.c_str() && *end == '\0' && std::isfinite(plain)) {
    value = plain;
    return true;
  }
  ExpressionEvaluator evaluator;
  const double v = evaluator.EvaluateText(trimmed);
  if (evaluator.GetError() != ExpressionEvaluator::kNoError || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Clipping distances: plain numbers only.
bool PlainValue(const std::string& text, double& value) {
  const std::string trimmed = SqueezeBlanks(text);
  char* end = nullptr;
  const double v = std::strtod(trimmed.c_str(), &end);
  // For an empty text strtod leaves `end` at the start, where *end is already '\0', so the
  // last-character test alone would accept it as 0.
  if (trimmed.empty() || end == trimmed.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

bool AddView(std::vector<std::string>& views) {
  if (int(views.size()) >= kMaxViews) return false;
  // c<count>; a name still in use after deletions (c1 c3 + one gives c3
  // again) takes the next free number, or the two views' pictures, named
  // after them, would overwrite each other.
  int number = int(views.size()) + 1;
  // Case is ignored, so an existing C3 also blocks c3.
  const auto taken = [&](const std::string& candidate) {
    return std::any_of(views.begin(), views.end(),
                       [&](const std::string& v) { return EqualsIgnoringCase(ViewName(v), candidate); });
  };
  while (taken("c" + std::to_string(number))) ++number;
  const std::string name = "c" + std::to_string(number);
  if (views.empty()) {
    views.push_back(name + kFirstViewOptions);
    return true;
  }
  const std::string& last = views.back();
  const std::string lastName = ViewName(last);
  const std::size_t at = last.find(lastName);
  // Only the name is swapped: "c1 -vtv -vh 64" gives "c2 -vtv -vh 64". `last` refers into the
  // vector, so the new text must be complete before push_back can move the elements.
  views.push_back(name + last.substr(at + lastName.size()));
  return true;
}

void RemoveViews(std::vector<std::string>& views, std::vector<int> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  // Going from the highest index down keeps the remaining indices valid: {2, 0, 2} becomes {0, 2},
  // then 2 is erased before 0. Indices outside the list are skipped.
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it >= 0 && *it < int(views.size())) views.erase(views.begin() + *it);
}

const char* ViewTypeName(int type) {
  static const char* const names[] = {"Perspective", "Orthographic", "Hemispheric", "Cylindrical", "Fish Eye"};
  return type >= 0 && type < 5 ? names[type] : names[0];
}

const char* ViewTypeOption(int type) { return type >= 0 && type < 5 ? kTypeOptions[type] : kTypeOptions[0]; }

std::string ReadViewFields(const std::string& definition, ViewFields& f) {
  // Reset before the early returns, because a definition without -vo or -va means a distance of 0,
  // not the one left from another view.
  f.fore = "0.0";
  f.aft = "0.0";
  if (definition.size() < 2) return {};
  const std::vector<std::string> words = SplitWords(definition);
  if (words.empty()) return {};
  // Values missing at the end count as 0: a final "-vp 1 2" gives "1.000", "2.000", "0.000".
  const auto number = [&](std::size_t i) { return FormatInCLocale("%0.3f", i < words.size() ? LeadingNumber(words[i]) : 0.0); };
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    for (int t = 0; t < 5; ++t)
      if (EqualsIgnoringCase(w, kTypeOptions[t])) f.type = t;
    std::string* triple = EqualsIgnoringCase(w, "-vp")   ? f.point
                          : EqualsIgnoringCase(w, "-vd") ? f.direction
                          : EqualsIgnoringCase(w, "-vu") ? f.up
                                                         : nullptr;
    if (triple) {
      for (std::size_t k = 0; k < 3; ++k) triple[k] = number(i + 1 + k);
      // Together with the loop's own ++i this steps over the option and its three values, so a
      // value is not tested as an option.
      i += 3;
      continue;
    }
    std::string* single = EqualsIgnoringCase(w, "-vh")   ? &f.horizontal
                          : EqualsIgnoringCase(w, "-vv") ? &f.vertical
                          : EqualsIgnoringCase(w, "-vo") ? &f.fore
                          : EqualsIgnoringCase(w, "-va") ? &f.aft
                                                         : nullptr;
    if (single) {
      *single = number(i + 1);
      ++i;
    }
  }
  return words[0];
}

bool BuildViewDefinition(const std::string& name, const ViewFields& f, std::string& definition, std::string* error) {
  const auto fail = [&](const char* what, const std::string& text) {
    if (error) *error = std::string("ERROR: The ") + what + " '" + text + "' is not a number.";
    return false;
  };
  double v[9];
  const std::string* texts[9] = {&f.point[0], &f.point[1], &f.point[2], &f.direction[0], &f.direction[1],
                                 &f.direction[2], &f.up[0], &f.up[1], &f.up[2]};
  const char* names[3] = {"view point", "view direction", "up vector"};
  // Three texts share one label: index 4, the second direction value, gives 4 / 3 = 1, "view
  // direction".
  for (int i = 0; i < 9; ++i)
    if (!FieldValue(*texts[i], v[i])) return fail(names[i / 3], *texts[i]);
  double horizontal = 0, vertical = 0, fore = 0, aft = 0;
  if (!FieldValue(f.horizontal, horizontal)) return fail("horizontal view angle", f.horizontal);
  if (!FieldValue(f.vertical, vertical)) return fail("vertical view angle", f.vertical);
  if (!PlainValue(f.fore, fore)) return fail("fore clipping distance", f.fore);
  if (!PlainValue(f.aft, aft)) return fail("aft clipping distance", f.aft);
  std::string d = name + " " + ViewTypeOption(f.type);
  d += FormatInCLocale(" -vp %0.3f %0.3f %0.3f", v[0], v[1], v[2]);
  d += FormatInCLocale(" -vd %0.3f %0.3f %0.3f", v[3], v[4], v[5]);
  d += FormatInCLocale(" -vu %0.3f %0.3f %0.3f", v[6], v[7], v[8]);
  d += FormatInCLocale(" -vh %0.0f -vv %0.0f", horizontal, vertical);
  if (fore > 0) d += FormatInCLocale(" -vo %0.3f", fore);
  if (aft > 0) d += FormatInCLocale(" -va %0.3f", aft);
  if (d.size() > kMaxViewLength) {
    if (error) *error = "ERROR: The view definition would be longer than 255 characters.";
    return false;
  }
  // Assigned last, so each failure above leaves the caller's definition as it was.
  definition = d;
  return true;
}

}  // namespace lumora
