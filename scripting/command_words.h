#pragma once
// The words of the command language, family by family, as constant tables:
// each row is a word as written, the number of its first letters that are
// compared (letter case ignored), what the interpreter runs for it, and the
// arguments, action and result that the reference pages show. Rows are
// tried in order and the first match wins, so a shorter word before a
// longer one with the same beginning hides it; such rows are kept as they
// are, because peers and scripts already send those words.
#include <cstdint>
#include <span>
#include <string_view>

namespace olx::scripting {

// How a word treats test mode (the dry run that "test" starts).
enum class TestMode : std::uint8_t {
  kNone,   // changes nothing that test mode guards
  kSkips,  // skips its change and answers as done
};

struct CommandWord {
  const char* word;     // as written ("randomcolo")
  int significant;      // letters compared ("rand": 4)
  int id;               // what the family runs
  const char* arguments;
  const char* action;
  const char* result;
  TestMode test = TestMode::kNone;
};

using CommandWords = std::span<const CommandWord>;

// The first row that begins the text over its significant length, or null.
const CommandWord* FindCommandWord(CommandWords words, std::string_view text);
// Whether the text begins with the word over `significant` letters.
bool MatchesWord(std::string_view text, std::string_view word, int significant);

// What each family runs (the `id` of its rows).
enum class ControlWord { kScript, kTest, kPause, kAbort, kDone, kEnd };
enum class Family {
  kApp, kMenu, kWeather, kModel, kGrid, kGrid3D, kRay, kRays, kView, kOpenGL, kSunPath, kGraph,
  kSiteName, kSitePosition, kSet, kObject, kSelect, kDisplay, kSelection, kRedraw, kCalc,
};
enum class AppVerb { kActivate, kMenu, kCentre, kWindow, kMinimise, kStatus, kMouse, kCharacters, kKey };
enum class WeatherVerb { kLoad, kName, kCountry };
enum class ModelVerb { kNew, kLoad, kRevert, kExport, kSaveAs, kSave, kDump };
enum class ObjectVerb { kLink, kOrient, kNormal, kSpin, kXform, kMove, kScale, kExtrude, kRotateReverse,
                        kRotateAxis, kRotate, kNudge, kRevolve, kDuplicate };
enum class SelectionVerb { kUpdate, kUnlink, kLink, kDelete, kReverse, kGroup, kUngroup, kGeometry, kInflate,
                           kMorph, kInterpolate, kFlatten, kOrient, kNormal, kSpin, kXform, kRotateReverse,
                           kRotateAxis, kRotate, kMove, kScale, kExtrude, kRevolve, kNudge, kDuplicate };
enum class OpenGLVerb { kRedraw, kShow, kMinimise, kMaximise, kReset, kMouse, kCamera, kDraw, kSave, kCopy };
enum class CalcSubject { kThermal, kResources, kSolar, kShading, kAcoustics, kInsolation, kReverberation,
                         kVolumes, kAdjacencies, kPlume };
enum class SetSubject { kProject, kModel, kZone, kObject, kNode, kGrid, kGrid3D, kGraph, kSunPath, kMaterial,
                        kSelection, kShading, kAttribute, kWeather, kView, kOpenGL, kRay, kRays, kShadow, kNorth,
                        kDaylight, kDate, kDay, kTime, kOrigin, kScript };
enum class ProjectKey { kTitle, kReference, kDescription, kClient, kNotes, kNote, kType, kPartL };
enum class ZoneKey { kCurrent, kSelect, kHidden, kLocked, kThermal, kOff, kName, kColour, kRandomColour,
                     kActivity, kSystem, kOccupancy, kSchedules, kOperation };
enum class ObjectKey { kCurrent, kSelect, kType, kMaterial, kAlternate, kFlag, kTag, kVector, kGeometry, kDone,
                       kNodePosition };
enum class NodeKey { kSelect, kType, kPosition };
enum class MaterialKey { kType, kName, kDescription, kDefault, kCostUnit, kReflectance, kColour, kData };
enum class SelectedKey { kType, kMaterial, kAlternate };
enum class AttributeKey { kType, kScale, kFlags, kFlag };
enum class ThermalKind { kTemperatures, kGains, kLoads, kDistribution, kFabric, kIndirect, kDirect,
                         kVentilation, kInternal, kInterZonal };

// A family's reference: its page, prefix and words.
struct WordGroup {
  const char* title;
  const char* prefix;   // what comes before each word ("set.zone.")
  const char* note;     // what the group shares (the index argument, ...)
  CommandWords words;
};
struct FamilyReference {
  const char* page;     // file name of its help page, without ".htm"
  const char* title;
  const char* intro;
  std::span<const WordGroup> groups;
};

namespace words {
CommandWords ControlWords();
CommandWords Families();
CommandWords AppVerbs();
CommandWords WeatherVerbs();
CommandWords ModelVerbs();
CommandWords SiteWords();
CommandWords ObjectVerbs();
CommandWords SelectionVerbs();
CommandWords CalcSubjects();
CommandWords OpenGLVerbs();
CommandWords ThermalKinds();
CommandWords SetSubjects();
CommandWords ProjectKeys();
CommandWords ZoneKeys();
CommandWords ObjectKeys();
CommandWords NodeKeys();
CommandWords MaterialKeys();
CommandWords SelectedKeys();
CommandWords AttributeKeys();
}  // namespace words

// Every family's reference, in the order of the pages.
std::span<const FamilyReference> FamilyReferences();

}  // namespace olx::scripting
