/*
 * Turns the texts of the settings pages into checked values, applies those to the view, the model
 * and the site, and stores or restores them as lines of defaults. Reading fills a local copy and
 * hands it over only when every check has passed, so a refused entry changes nothing for the
 * caller. The apply functions rely on that checking and do little of their own. Angles are degrees
 * in the texts and values, but radians in the view, the site and the stored location line.
 */
#include "app/model_settings.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/evaluator.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace olx::app {

const char* const kLensNames[kLensCount] = {"Fish Eye", "Close Up", "Standard", "Telephoto", "Orthographic"};
// Runs parallel to kLensNames, and the limits in LensItemForFactor sit just above these numbers,
// so the three must change together.
const float kLensFactors[kLensCount] = {0.6f, 1.0f, 1.4f, 3.0f, 999.0f};
const char* const kTerrainNames[kTerrainCount] = {"Exposed", "Rural", "Suburban", "Urban"};
const char* const kBitmapModeNames[kBitmapModeCount] = {"Normal", "Inverted", "XORed", "And"};

namespace {


// Accepts blanks, one sign and one point before the first digit: " -.5" passes, while "-", ". 5"
// and "abc" do not. What follows that digit is not looked at.
bool StartsWithNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// An empty text counts as well, since the search then finds nothing.
bool HasNoText(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Reads the texts in page order and stops at the first refused one.
class Reader {
 public:
  // Both arguments are kept by reference and must outlive the reader. The check doubles as its
  // state: while its kind is kAccepted, reading goes on.
  Reader(const LengthUnits& units, ModelSettingsCheck& check) : units_(units), check_(check) {}

  // Leaves `out` alone when an earlier entry was refused or this one is. The blank test comes
  // first because a blank text would otherwise go to the length parser.
  bool Length(const std::string& text, int page, const char* field, const char* what, float& out,
              bool emptyIsZero = false) {
    if (!Ok()) return false;
    if (emptyIsZero && HasNoText(text)) return out = 0.0f, true;
    if (ReadEnteredLength(units_, text, out)) return true;
    return Refuse(page, field, std::string(what) + ": '" + text + "' is not a usable length.");
  }
  // The limit is tested on the double before it is narrowed to float, and it applies to both
  // signs.
  bool Number(const std::string& text, int page, const char* field, const char* what, float& out,
              double limit = 1e9) {
    if (!Ok()) return false;
    double v = 0.0;
    if (ReadEnteredNumber(text, v) && std::fabs(v) <= limit) return out = float(v), true;
    return Refuse(page, field, std::string(what) + ": '" + text + "' is not a usable number.");
  }
  // The first refusal wins: later ones return without overwriting it, so page, field and message
  // belong to the same entry. The result is false in either case, which lets callers return it
  // directly.
  bool Refuse(int page, const char* field, std::string message) {
    if (!Ok()) return false;
    check_.kind = ModelSettingsCheck::kBadEntry;
    check_.page = page;
    check_.field = field;
    check_.message = std::move(message);
    return false;
  }
  bool Ok() const { return check_.kind == ModelSettingsCheck::kAccepted; }

 private:
  const LengthUnits& units_;
  ModelSettingsCheck& check_;
};

// Shared by both readers, so the page follows the same rules alone and with the others. The calls
// need no tests between them, as each does nothing after a refusal.
void ReadViewPage(const ModelSettingsTexts& t, Reader& r, ModelSettingsValues& v) {
  r.Number(t.azimuth, kPageView, "EditViewAzi", "Azimuth", v.azimuth);
  r.Number(t.altitude, kPageView, "EditViewAlt", "Altitude", v.altitude);
  r.Number(t.originX, kPageView, "EditViewX", "Offset X", v.originX);
  r.Number(t.originY, kPageView, "EditViewY", "Offset Y", v.originY);
  r.Number(t.fit, kPageView, "EditViewFit", "Fit", v.fit);
  // Shown as a length in the display units, so read back as one.
  r.Length(t.pointSize, kPageView, "EditViewPtSize", "Point size", v.pointSize);
  r.Number(t.zoom, kPageView, "EditViewZoom", "Zoom", v.zoom);
  if (r.Ok() && v.zoom <= 0.0f) r.Refuse(kPageView, "EditViewZoom", "Zoom must be greater than zero.");
  // A choice outside the list, such as -1 for no selection, falls back to item 2, "Standard".
  v.lens = (t.lens >= 0 && t.lens < kLensCount) ? t.lens : 2;
}

}  // namespace

ModelSettingsCheck ReadViewSettings(const ModelSettingsTexts& texts, const LengthUnits& units,
                                    ModelSettingsValues& out) {
  ModelSettingsCheck check;
  Reader r(units, check);
  // Starts from the caller's values because only the view page is read here; the fields of the
  // other pages must survive the copy back.
  ModelSettingsValues v = out;
  v.viewPageShown = true;
  ReadViewPage(texts, r, v);
  if (r.Ok()) out = v;
  return check;
}

// Each limit lies slightly above a lens factor, so small float errors still find the right item:
// 1.4 gives 2. A factor in between goes to the next item up, as 1.2 also gives 2, and anything
// from 3.001 on gives 4.
int LensItemForFactor(float factor) {
  if (factor < 0.601f) return 0;
  if (factor < 1.001f) return 1;
  if (factor < 1.401f) return 2;
  if (factor < 3.001f) return 3;
  return 4;
}

// The evaluator is a shared global, so its error must be read before anything else is evaluated.
// `value` is written only on success.
bool ReadEnteredNumber(const std::string& text, double& value) {
  double v = GlobalEvaluator.EvaluateText(text);
  if (GlobalEvaluator.GetError() != ExpressionEvaluator::kNoError) {
    // A number followed by a unit or an ordinal ("12 mm", "12th") reads as
    // that number; a sum that cannot be worked out ("1/0") is refused.
    if (GlobalEvaluator.GetError() == ExpressionEvaluator::kArithmeticError || !StartsWithNumber(text)) return false;
    v = LeadingNumber(text);
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

// The two unit modes differ in how they check the text, but both take the length itself from
// ParseLengthText. `millimetres` is written only when the result is finite and usable.
bool ReadEnteredLength(const LengthUnits& units, const std::string& text, float& millimetres) {
  if (units.GetUnitMode() == LengthUnits::kFeetAndInches) {
    // Feet, inches and sixteenths need at least one digit.
    if (text.find_first_of("0123456789") == std::string::npos) return false;
    const float v = ParseLengthText(units, text);
    if (!std::isfinite(v) || !IsUsableLength(v)) return false;
    millimetres = v;
    return true;
  }
  // This number serves only to refuse a text that cannot be read; its value is then dropped.
  double number = 0.0;
  if (!ReadEnteredNumber(text, number)) return false;
  const float v = ParseLengthText(units, text);
  if (!std::isfinite(v) || !IsUsableLength(v)) return false;
  millimetres = v;
  return true;
}

ModelSettingsCheck ReadModelSettings(const ModelSettingsTexts& t, const LengthUnits& units,
                                     ModelSettingsValues& out, bool checkTimeZone) {
  ModelSettingsCheck check;
  Reader r(units, check);
  // Built fresh, unlike in ReadViewSettings, because every page is read here. If the view page is
  // not shown, its fields keep their defaults and viewPageShown tells ApplyModelSettings to skip
  // them.
  ModelSettingsValues v;

  // Grid page.
  r.Length(t.gridX, kPageGrid, "EditGridX", "Grid step X", v.gridStep[0]);
  r.Length(t.gridY, kPageGrid, "EditGridY", "Grid step Y", v.gridStep[1]);
  static const char* const kMinNames[3] = {"EditMinX", "EditMinY", "EditMinZ"};
  static const char* const kMaxNames[3] = {"EditMaxX", "EditMaxY", "EditMaxZ"};
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    // The joined label is a temporary that lives until the call returns, which is enough because
    // Reader copies it into the message.
    r.Length(t.minimum[i], kPageGrid, kMinNames[i], (std::string("Minimum ") + kAxes[i]).c_str(), v.minimum[i]);
    r.Length(t.maximum[i], kPageGrid, kMaxNames[i], (std::string("Maximum ") + kAxes[i]).c_str(), v.maximum[i]);
  }
  // Checked only once all lengths on the page were readable. If both steps are bad, X is the one
  // reported.
  if (r.Ok() && (v.gridStep[0] <= 0.0f || v.gridStep[1] <= 0.0f))
    r.Refuse(kPageGrid, v.gridStep[0] <= 0.0f ? "EditGridX" : "EditGridY", "Grid steps must be greater than zero.");
  v.gridUnlocked = t.gridUnlocked;
  // With the steps locked, Y follows X: 500 and 300 become 500 and 500. This comes after the
  // checks, so the Y text must still be usable although its value is replaced.
  if (!t.gridUnlocked) v.gridStep[1] = v.gridStep[0];
  // The axis bit means shown but the other three mean hidden, so those are set when their box is
  // not ticked. With all four boxes ticked only kOption2AxisShown is set.
  v.displayBits = (t.axialMarkings ? kOption2AxisShown : 0) | (t.northPoint ? 0 : kOption2NorthHidden) |
                  (t.modelGrid ? 0 : kOption2GridHidden) | (t.canvasText ? 0 : kOption2CanvasTextHidden);

  // View page: read only when it is shown (its values apply only then).
  v.viewPageShown = t.viewPageShown;
  if (t.viewPageShown) ReadViewPage(t, r, v);

  // Bitmap page.
  r.Length(t.bitmapX, kPageBitmap, "EditPosX", "Bitmap position X", v.bitmapPosition[0], true);
  r.Length(t.bitmapY, kPageBitmap, "EditPosY", "Bitmap position Y", v.bitmapPosition[1], true);
  r.Length(t.bitmapWidth, kPageBitmap, "EditSizeX", "Bitmap size X", v.bitmapSize[0], true);
  r.Length(t.bitmapHeight, kPageBitmap, "EditSizeY", "Bitmap size Y", v.bitmapSize[1], true);
  v.bitmapMode = (t.bitmapMode >= 0 && t.bitmapMode < kBitmapModeCount) ? t.bitmapMode : 0;
  v.bitmapShown = t.bitmapShown;

  // Analysis page: a count that is not a whole number of 1 or more keeps the
  // grid's count.
  static const char* const kStartNames[3] = {"EditAnalysisMinX", "EditAnalysisMinY", "EditAnalysisMinZ"};
  static const char* const kSizeNames[3] = {"EditAnalysisMaxX", "EditAnalysisMaxY", "EditAnalysisMaxZ"};
  for (int i = 0; i < 3; ++i) {
    r.Length(t.gridStart[i], kPageAnalysis, kStartNames[i], (std::string("Grid start ") + kAxes[i]).c_str(),
             v.gridStart[i]);
    r.Length(t.gridSize[i], kPageAnalysis, kSizeNames[i], (std::string("Grid size ") + kAxes[i]).c_str(),
             v.gridSize[i]);
    double count = 0.0;
    // Calls ReadEnteredNumber directly, so a bad count does not refuse the page. Both 0 and 70000
    // become 0, which PlanAnalysisGrid takes as keeping the current count. The upper test also
    // comes before the conversion to int, which could not hold a huge value.
    v.gridCounts[i] = (ReadEnteredNumber(t.gridCounts[i], count) && count >= 1.0 && count <= 65535.0) ? int(count) : 0;
  }

  // Location page.
  v.month = (t.month >= 0 && t.month < 12) ? t.month : 0;
  if (r.Ok()) {
    // Only the start must be a number, so "12th" is accepted and read as day 12.
    if (!StartsWithNumber(t.date)) r.Refuse(kPageLocation, "EditDate", "Date: '" + t.date + "' is not a day of the month.");
    else v.dayOfMonth = int(LeadingInteger(t.date));
  }
  if (r.Ok()) {
    // The function takes both by address, so it gets copies. The day is taken back afterwards,
    // while the chosen month stays.
    int day = v.dayOfMonth, month = v.month;
    v.dayOfYear = DateToDayOfYear(&day, &month);
    v.dayOfMonth = day;
  }
  // A text without a digit, such as "noon", is refused here because the parser's result is used
  // without a further check.
  if (r.Ok() && t.time.find_first_of("0123456789") == std::string::npos)
    r.Refuse(kPageLocation, "EditTime", "Time: '" + t.time + "' is not a time of day.");
  if (r.Ok()) v.hour = ParseTimeText(t.time.c_str());
  v.daylightSaving = t.daylightSaving;
  r.Number(t.latitude, kPageLocation, "LatitudeEdit", "Latitude", v.latitude);
  if (r.Ok() && std::fabs(v.latitude) > 90.0f)
    r.Refuse(kPageLocation, "LatitudeEdit", "Latitude must lie between -90 and 90 degrees.");
  r.Number(t.longitude, kPageLocation, "LongitudeEdit", "Longitude", v.longitude);
  if (r.Ok() && std::fabs(v.longitude) > 180.0f)
    r.Refuse(kPageLocation, "LongitudeEdit", "Longitude must lie between -180 and 180 degrees.");
  r.Number(t.north, kPageLocation, "EditNorth", "North offset", v.north, 3600.0);
  // A choice outside the list becomes -1, which the later functions read as "keep the current
  // meridian".
  v.timeZone = (t.timeZone >= 0 && t.timeZone < kTimeZoneCount) ? t.timeZone : -1;
  v.terrain = (t.terrain >= 0 && t.terrain < kTerrainCount) ? t.terrain : 0;
  if (!r.Ok()) return check;

  // The time zone must suit the longitude (within two zones).
  const int expected = GetTimeZoneIndex(v.longitude);
  // The distance is counted in list positions: with 10 expected, 8 passes and 7 raises the
  // question. An expected index outside the list skips the test, and so does passing checkTimeZone
  // as false.
  if (checkTimeZone && expected >= 0 && expected < kTimeZoneCount && std::abs(expected - v.timeZone) >= 3) {
    check.kind = ModelSettingsCheck::kTimeZoneMismatch;
    check.page = kPageLocation;
    check.field = "TimeZoneCombo";
    check.message = kTimeZoneQuestion;
    check.expectedZone = expected;
    return check;
  }
  // The only write to `out`, so after a refusal or the time zone question the caller still has its
  // old values.
  out = v;
  return check;
}

// Compares the wanted grid with the current one axis by axis. One differing axis is enough to set
// `changed` or `resize`, and neither is cleared again.
AnalysisGridPlan PlanAnalysisGrid(const ModelSettingsValues& v, const float currentMin[3], const float currentMax[3],
                                  const int currentCounts[3]) {
  AnalysisGridPlan p;
  for (int i = 0; i < 3; ++i) {
    p.minimum[i] = v.gridStart[i];
    // Shifts of up to 0.1 do not count as a change: moving the start from 0 to 0.05 leaves the
    // flag alone.
    if (std::fabs(p.minimum[i] - currentMin[i]) > 0.1f) p.changed = true;
    p.maximum[i] = p.minimum[i] + v.gridSize[i];
    if (p.maximum[i] <= currentMin[i]) p.maximum[i] = currentMin[i] + 1.0f;
    if (std::fabs(p.maximum[i] - currentMax[i]) > 0.1f) p.changed = true;
    // A count of 0 from the reader means no usable entry, so the grid's own count stays and asks
    // for no resize.
    p.counts[i] = v.gridCounts[i] >= 1 ? v.gridCounts[i] : currentCounts[i];
    if (p.counts[i] != currentCounts[i]) p.resize = true;
  }
  // A resize implies a change even when the corners stayed put, so a caller may test `changed`
  // alone.
  if (p.resize) p.changed = true;
  return p;
}

void ApplyViewSettings(const ModelSettingsValues& v, Draw3DClass& view) {
  // Direction and lens apply only to view kinds above 2; other kinds keep their own. The signs are
  // turned because the view stores both angles negated, so an azimuth of 90 is stored as about
  // -1.5708.
  if (view.view.kind > 2) {
    view.view.azimuth = float(-v.azimuth * kRadiansPerDegree);
    view.view.tilt = float(-v.altitude * kRadiansPerDegree);
    view.view.eyeDistance = kLensFactors[(v.lens >= 0 && v.lens < kLensCount) ? v.lens : 2];
  }
  view.view.origin.x = v.originX;
  view.view.origin.y = v.originY;
  view.view.fillFactor = v.fit;
  view.view.markerSize = v.pointSize;
  view.ViewKey(22, 0);
  // A factor of 1 would change nothing and one of 0 or less is unusable, so neither reaches Zoom.
  if (v.zoom != 1.0f && v.zoom > 0.0f) view.Zoom(v.zoom);
}

// Any of the targets may be null and is then skipped, so one set of values can be applied to just
// a part of them.
void ApplyModelSettings(const ModelSettingsValues& v, ModelSettingsTargets& t) {
  if (t.view) {
    t.view->SetGridSteps(v.gridStep[0], v.gridStep[1], 0.0f);
    t.view->SetMinExtents(v.minimum[0], v.minimum[1], v.minimum[2]);
    t.view->SetMaxExtents(v.maximum[0], v.maximum[1], v.maximum[2]);
    t.view->optionBits = v.gridUnlocked ? (t.view->optionBits | kViewGridUnlocked) : (t.view->optionBits & ~kViewGridUnlocked);
  }
  if (t.model) {
    t.model->SetOption2(kOption2AxisShown, v.displayBits & kOption2AxisShown);
    t.model->SetOption2(kOption2NorthHidden, v.displayBits & kOption2NorthHidden);
    t.model->SetOption2(kOption2GridHidden, v.displayBits & kOption2GridHidden);
    t.model->SetOption2(kOption2CanvasTextHidden, v.displayBits & kOption2CanvasTextHidden);
  }
  if (SunPositionClass* s = t.site) {
    s->month = v.month;
    s->SetHour(float(v.hour));
    // Each event follows its own setter, so a handler called with 8 meets the new hour but still
    // the old day, north angle and place.
    if (t.scriptEvent) t.scriptEvent(8);
    s->SetDay(v.dayOfYear);
    if (t.scriptEvent) t.scriptEvent(4);
    s->SetNorthAngle(float(v.north * kRadiansPerDegree), v.daylightSaving ? 1 : 0);
    // The site's own meridian is kept unless a zone was chosen. A zone offset of 2 gives 2 * 15 =
    // 30 degrees, about 0.5236 radians.
    float meridian = s->meridian;
    if (v.timeZone >= 0) meridian = float(GetTimeZone(v.timeZone).offset * 15.0 * kRadiansPerDegree);
    s->SetLocation(float(v.latitude * kRadiansPerDegree), float(v.longitude * kRadiansPerDegree), meridian);
  }
  if (t.model) {
    Model3DClass& m = *t.model;
    m.terrainClass = v.terrain;
    m.backgroundPosition[0] = v.bitmapPosition[0];
    m.backgroundPosition[1] = v.bitmapPosition[1];
    m.backgroundSize[0] = v.bitmapSize[0];
    m.backgroundSize[1] = v.bitmapSize[1];
    m.backgroundMode = v.bitmapMode;
    m.backgroundShown = v.bitmapShown ? 1 : 0;
  }
  // Comes last, after the grid steps and extents were set on the same view.
  if (t.view && v.viewPageShown) ApplyViewSettings(v, *t.view);
}

// The field order is the one ApplyGridDefaults reads back, so both must change together. The last
// number joins the view's grid lock bit with the model's display bits.
std::string FormatGridDefaults(const ModelSettingsValues& v) {
  const int flags = (v.gridUnlocked ? kViewGridUnlocked : 0) | v.displayBits;
  return FormatInCLocale("%g %g %g %g %g %g %g %g %d", v.gridStep[0], v.gridStep[1], v.minimum[0], v.minimum[1],
                         v.minimum[2], v.maximum[0], v.maximum[1], v.maximum[2], flags);
}

// Writes latitude, longitude, meridian and north angle in radians and then the terrain, the order
// ApplyLocationDefaults expects. The current meridian is passed in for the case that no zone was
// chosen.
std::string FormatLocationDefaults(const ModelSettingsValues& v, float currentMeridian) {
  const double meridian =
      v.timeZone >= 0 ? GetTimeZone(v.timeZone).offset * 15.0 * kRadiansPerDegree : double(currentMeridian);
  return FormatInCLocale("%f %f %f %f %d", v.latitude * kRadiansPerDegree, v.longitude * kRadiansPerDegree, meridian,
                         v.north * kRadiansPerDegree, v.terrain);
}

// Hour, day of the year and daylight saving, in the order ApplyDateTimeDefaults reads them.
std::string FormatDateTimeDefaults(const ModelSettingsValues& v) {
  return FormatInCLocale("%f %d %d", v.hour, v.dayOfYear, v.daylightSaving ? 1 : 0);
}

namespace {

// Reads up to `count` numbers separated by blanks in the C locale, as far as
// they go: the number of leading values read (fields missing from a shorter
// text keep their current values). -1 when a value read is not finite.
int ReadNumbers(const std::string& text, double* out, int count) {
  const char* p = text.c_str();
  int read = 0;
  for (; read < count; ++read) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // No progress means the text at this point is not a number, so "5 x 7" yields one value.
    if (end == p) break;
    // strtod also accepts "inf" and "nan" and returns infinity on overflow. Earlier values are
    // already in `out` by then, so callers must discard the array on -1.
    if (!std::isfinite(v)) return -1;
    out[read] = v;
    p = end;
  }
  return read;
}

}  // namespace

bool ApplyGridDefaults(const std::string& text, Draw3DClass& view, Model3DClass& model) {
  // Fields missing from the text keep the view's own.
  double n[9] = {0.0,
                 0.0,
                 view.view.modelMin.x,
                 view.view.modelMin.y,
                 view.view.modelMin.z,
                 view.view.modelMax.x,
                 view.view.modelMax.y,
                 view.view.modelMax.z,
                 0.0};
  const int read = text.size() <= 2 ? 0 : ReadNumbers(text, n, 9);
  if (read <= 0) return false;
  // Only the first eight numbers are lengths; the ninth holds flags and must not be tested as one.
  // All are tested before the view is touched.
  for (int i = 0; i < std::min(read, 8); ++i)
    if (!IsUsableLength(n[i])) return false;
  view.SetGridSteps(float(n[0]), read > 1 ? float(n[1]) : 0.0f, 0.0f);  // a step of 0 is left as it is
  // A line that breaks off inside a corner still works: with four numbers read, n[4] holds the
  // view's own Z and is handed back unchanged.
  if (read > 2) view.SetMinExtents(float(n[2]), float(n[3]), float(n[4]));
  if (read > 5) view.SetMaxExtents(float(n[5]), float(n[6]), float(n[7]));
  if (read > 8) {
    const int flags = int(n[8]);
    view.optionBits = (flags & kViewGridUnlocked) ? (view.optionBits | kViewGridUnlocked)
                                                  : (view.optionBits & ~kViewGridUnlocked);
    // Each bit is passed whether set or not, so a bit missing from the stored flags is also
    // switched off in the model.
    for (int32_t bit : {kOption2AxisShown, kOption2NorthHidden, kOption2GridHidden, kOption2CanvasTextHidden})
      model.SetOption2(bit, flags & bit);
  }
  return true;
}

bool ApplyLocationDefaults(const std::string& text, SunPositionClass& site, Model3DClass& model) {
  // Fields missing from the text keep the current site.
  double n[5] = {site.latitude, site.longitude, site.meridian, site.northAngle, double(model.terrainClass)};
  const int read = text.size() <= 2 ? 0 : ReadNumbers(text, n, 5);
  if (read <= 0) return false;
  // The limits are a quarter turn, a half turn and, for the meridian, some more: a zone offset of
  // 13 means 195 degrees, about 3.40 radians, and must pass.
  if (std::fabs(n[0]) > 1.5708 || std::fabs(n[1]) > 3.1416 || std::fabs(n[2]) > 3.6) return false;
  // The line holds no daylight saving, so -1 is passed where ApplyModelSettings gives 0 or 1.
  if (read > 3) site.SetNorthAngle(float(n[3]), -1);
  site.SetLocation(float(n[0]), float(n[1]), float(n[2]));
  const int terrain = int(n[4]);
  // A terrain outside the list is ignored while the location from the same line still applies.
  if (read > 4 && terrain >= 0 && terrain < kTerrainCount) model.terrainClass = terrain;
  return true;
}

bool ApplyDateTimeDefaults(const std::string& text, SunPositionClass& site) {
  // Fields missing from the text keep the current day and daylight saving.
  double n[3] = {site.hour, double(site.dayOfYear), double(site.daylightSaving)};
  const int read = text.size() <= 2 ? 0 : ReadNumbers(text, n, 3);
  if (read <= 0) return false;
  // Refuses the whole line before anything is written, so the site never gets a new hour with an
  // old day.
  if (n[0] < 0.0 || n[0] > 24.0 || n[1] < 1.0 || n[1] > 365.0) return false;
  // Set before the call below, so that the day and hour are applied with the new daylight saving
  // in place.
  site.daylightSaving = n[2] != 0.0 ? 1 : 0;
  site.SetDayAndHour(int(n[1]), float(n[0]));
  return true;
}

}  // namespace olx::app
