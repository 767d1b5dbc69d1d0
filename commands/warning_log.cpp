/*
 * Turns warning codes into lines of text, keeps a bounded list of them for a window to show, and
 * reads a line back into what a click on it selects. AddWarning takes its text from FormatWarning
 * and hands it to AddMessage, which shows the window, stores the line through Append and then
 * tells the host. ParseLineSelection finds numbers by the words in front of them, so rewording a
 * catalogue line can change what a click selects.
 */
#include "commands/warning_log.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "model/model3d.h"

namespace olx::app {
namespace {

// Without a zone callback the name is empty and the line shows "[]".
std::string ZoneName(const WarningNames& n, int zone) { return n.zone ? n.zone(zone) : std::string(); }
std::string ElementName(const WarningNames& n, int element) {
  return n.element ? n.element(element) : std::string("<<No_Material>>");
}

}  // namespace

const char* WarningTypeName(int type) {
  static const char* const kNames[16] = {"Void",  "Roof",  "Floor",   "Ceiling",   "Wall", "Partition",
                                         "Window", "Panel", "Door",    "Point",     "Speaker", "Light",
                                         "Appliance", "Line", "Solar Collector", "Camera"};
  return type >= 0 && type < 16 ? kNames[type] : "<<Varies>>";
}

// Zone arguments are indexes from 0 and are printed one higher; object and material numbers are
// printed as given. For 4010 and 4020, b is an element type, not an object.
std::string FormatWarning(int code, int a, int b, const WarningNames& n) {
  switch (code) {
    // The code less 1010 is the element type: 1012 gives 2, "Floor". All three lines begin with
    // 1010, so LineCode returns 1010 for each.
    case 1010:
    case 1012:
    case 1013:
      return FormatInCLocale("1010: WARNING: %s objects %d and %d overlap, which is likely to be a modelling error.",
                             WarningTypeName(code - 1010), a, b);
    case 1030: return FormatInCLocale("1030: WARNING: Window object %d overlaps opaque object %d, but is not a child.", a, b);
    case 1040: return FormatInCLocale("1040: WARNING: Unlinked objects %d and %d overlap in the same zone.", a, b);
    case 1045:
      return FormatInCLocale("1045: WARNING: Overlapping objects %d and %d have different alternate materials.", a, b);
    case 1050:
      return FormatInCLocale("1050: WARNING: External surface area of zone %d [%s] appears too low for its volume.",
                             a + 1, ZoneName(n, a).c_str());
    case 1051:
      return FormatInCLocale("1051: WARNING: Thermal zone %d [%s] has a zero volume.", a + 1, ZoneName(n, a).c_str());
    case 1052:
      return FormatInCLocale(
          "1052: WARNING: Thermal zone %d [%s] is not closed by its surfaces, so its volume is only estimated.", a + 1,
          ZoneName(n, a).c_str());
    case 1100: return FormatInCLocale("1100: WARNING: Object %d has an incompatible primary material cross-assignment.", a);
    case 1101:
      return FormatInCLocale("1101: WARNING: Object %d has an incompatible alternate material cross-assignment.", a);
    case 1102: return FormatInCLocale("1102: WARNING: Window object %d is assigned a non-window primary material.", a);
    case 1103:
      return FormatInCLocale("1103: WARNING: Object %d is assigned a window material but is not itself a window.", a);
    case 1104: return FormatInCLocale("1104: WARNING: Window object %d is assigned a non-window alternate material.", a);
    case 2010:
      return FormatInCLocale("2010: ERROR: Material %d (%s) has undefined layer information.", a,
                             ElementName(n, a).c_str());
    case 2015: return FormatInCLocale("2015: ERROR: Object %d has no material and cannot be exported.", a);
    case 2016: return FormatInCLocale("2016: WARNING: Object %d has no area and is left out of the export.", a);
    case 2020:
      return FormatInCLocale("2020: ERROR: Object %d has more than 4 nodes - this is not yet supported in EnergyPlus.", a);
    case 2030:
      return FormatInCLocale(
          "2030: WARNING: Object %d is adjacent to another zone and partially exposed, you will need to split it up.", a);
    case 2035:
      return FormatInCLocale(
          "2035: ERROR: Object %d is adjacent to more than one other object, you will need to split it up.", a);
    case 2040: return "2040: WARNING: Shading tables do not match model and need updating.";
    case 2050: return FormatInCLocale("2050: WARNING: HTB2's maximum of %d window shading tables exceeded.", a);
    case 2060:
      return FormatInCLocale("2060: WARNING: Sun patch for window object %d assigned to object %d as no floor was found.",
                             a, b);
    case 2070:
      return FormatInCLocale("2070: WARNING: Zone %d has more than 2 daylight reference points, ignoring the rest.",
                             a + 1);
    case 2080:
      return FormatInCLocale("2080: ERROR: Material %d (%s) has an external 'Air' layer which will cause EnergyPlus problems.",
                             a, ElementName(n, a).c_str());
    case 3010: return FormatInCLocale("3010: WARNING: Light object %d has a zero radius - not exported as a light.", a);
    case 3020:
      return FormatInCLocale("3020: WARNING: Light object %d is producing no light - check color and lumen output.", a);
    case 4010:
      return FormatInCLocale("4010: WARNING: %s object %d is transparent so it has been added to the overall window area.",
                             WarningTypeName(b), a);
    case 4020:
      // The degree sign is the single Latin-1 byte.
      return FormatInCLocale("4020: WARNING: %s object %d should really be a ROOF as it is inclined greater than 30\xB0.",
                             WarningTypeName(b), a);
    case 9999: return "Action aborted!";
    default: return std::string();
  }
}

std::string DroppedLinesText(long long dropped) {
  if (dropped <= 0) return std::string();
  return FormatInCLocale("%lld earlier %s not kept: the log keeps the newest %d lines.", dropped,
                         dropped == 1 ? "line is" : "lines are", kLogLineLimit);
}

int LineCode(const std::string& line) { return int(LeadingInteger(line)); }

// Splits the line at white space and lets each keyword take the number after it. "1030: WARNING:
// Window object 7 overlaps opaque object 9, ..." gives select only 7, mark 7, mark 9, with commit
// set.
LineSelection ParseLineSelection(const std::string& line) {
  std::istringstream in(line.substr(0, 255));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  LineSelection s;
  bool nothingYet = true;
  // A position past the last word reads as 0, so a line cut short after a keyword stays within the
  // list.
  auto number = [&](std::size_t i) { return i < words.size() ? int(LeadingInteger(words[i])) : 0; };
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (EqualsIgnoringCase(w, "objects")) {
      // In "objects 12 and 15" the second number stands three words after the keyword; i is then
      // moved onto it so that the loop goes on behind the pair.
      s.steps.push_back({LineSelectionStep::kSelectOnly, number(i + 1)});
      s.steps.push_back({LineSelectionStep::kMarkSelected, number(i + 3)});
      i += 3;
      nothingYet = false;
    } else if (EqualsIgnoringCase(w, "object")) {
      const int a = number(++i);
      // The first object replaces the old selection; later ones are added to it.
      if (nothingYet) {
        nothingYet = false;
        s.steps.push_back({LineSelectionStep::kSelectOnly, a});
      }
      s.steps.push_back({LineSelectionStep::kMarkSelected, a});
    } else if (w == "Material") {
      s.steps.push_back({LineSelectionStep::kSelectMaterial, number(++i)});
      nothingYet = false;
    } else if (EqualsIgnoringCase(w, "zone")) {
      const int z = number(++i);
      if (z >= 1) s.steps.push_back({LineSelectionStep::kSelectZone, z - 1});
    }
  }
  s.commit = !nothingYet;
  return s;
}

WarningLog::WarningLog() = default;

// Does not notify the host; callers finish their other changes first and then call Changed().
void WarningLog::Empty() {
  lines_.clear();
  dropped_ = 0;
  ++generation_;
}

void WarningLog::Append(std::string line) {
  if (int(lines_.size()) >= kLogLineLimit) {
    // At 10000 lines this drops 10000 - 9000 = 1000, and the new line makes 9001, so the next 999
    // lines are added without moving the list.
    const std::size_t drop = lines_.size() - std::size_t(kLogLineLimit - kLogDropStep);
    lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(drop));
    dropped_ += (long long)drop;
  }
  lines_.push_back(std::move(line));
}

// A text leaves count_ alone: only warnings that come through AddWarning are counted.
int WarningLog::AddMessage(const char* text) {
  if (!text) {
    count_ = 0;
    caption_ = kErrorLogCaption;
    Empty();
    Changed();
    return 0;
  }
  if (h_.show) h_.show(true);
  const bool remote = h_.model && h_.model->IsRemote();
  Append(remote ? std::string(kScriptErrorPrefix) + text : std::string(text));
  Changed();
  return 1;
}

int WarningLog::AddWarning(int code, int a, int b) {
  if (code == kWarningBatchStart) {
    count_ = 0;
    caption_ = kDiscrepancyCaption;
    // The window is not shown here; the first warning of the batch does that through AddMessage.
    Empty();
    Changed();
    return 0;
  }
  if (code == kWarningBatchEnd) {
    if (h_.show) h_.show(false);
    return 0;
  }
  // A repaired pair returns before it is formatted or counted, so it leaves no trace in the log.
  if (code == 1045 && h_.model && h_.model->IsOptionSet(kOptionFixAlternates))
    return h_.model->SetObjectAltMaterial(a, h_.model->GetObjectAltMaterial(b));
  const std::string line = FormatWarning(code, a, b, h_.names);
  if (line.empty()) return 0;
  // Counted before the line is added, so that a host reading WarningCount() from its changed
  // callback already finds this warning included.
  ++count_;
  AddMessage(line.c_str());
  return 0;
}

// The warning count and the caption stay as they were.
void WarningLog::ClearLines() {
  Empty();
  Changed();
}

}  // namespace olx::app
