// The property queries' dispatch and the keys about the program's windows
// and views, the OpenGL view, the traced ray, the site, sun and time and
// simple geometry. The model, library, climate, grid, results and shading
// keys and the add. requests are in property_query_model.cpp.
#include "scripting/property_query.h"
#include "common/angles.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/solar/sky_models.h"
#include "commands/program_interface.h"
#include "common/c_number_text.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "scripting/query_answer.h"
#include "scripting/query_families.h"
#include "scripting/script_interpreter.h"
#include "scripting/small_operations.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

using namespace query;

namespace {


// Turns one line of query text into a short answer in the caller's buffer. AnswerPropertyQuery
// sets the numeric locale, wraps the buffer in an Answer, splits off the arguments and strips
// "get."; FirstHalf then runs a chain of prefix tests and hands a family's key to its helper, and
// a false sends the key on to ModelHalf. Values come from the interpreter's window hooks, the
// OpenGL target, the ray stores and the global SunPosition. A branch with nothing to say makes no
// Put, which is how the caller's default survives. Longer words must be tested before shorter ones
// that begin them.
void ProgramKeys(ScriptInterpreter& s, std::string_view key, Answer& a) {
  const QueryWindow& w = s.queryWindow;
  if (Is(key, "path", 4)) {
    if (w.installFolder)
      a.Text(w.installFolder());
    else if (QCoreApplication::instance())
      a.Text(QCoreApplication::applicationDirPath().toStdString());
  } else if (Is(key, "win", 3)) {
    int bounds[4];
    // The hook is tested before it is called, since calling an empty std::function throws; its
    // result then says whether bounds was filled. The array starts without values, so it may be
    // read only after a true.
    if (s.Window().windowBounds && s.Window().windowBounds(bounds))
      a.Put("%d, %d, %d, %d", bounds[0], bounds[1], bounds[2], bounds[3]);
  }
}

void ViewKeys(ScriptInterpreter& s, std::string_view key, Answer& a) {
  const QueryWindow& w = s.queryWindow;
  int size[2];
  float min[3], max[3];
  if (Is(key, "visi", 4)) {
    if (w.mainWindowState) a.Put("%d", w.mainWindowState());
  } else if (Is(key, "size", 4)) {
    if (w.viewSize && w.viewSize(size)) a.Put("%d, %d", size[0], size[1]);
  } else if (Is(key, "grid.min", 8)) {
    if (w.gridExtents && w.gridExtents(min, max)) a.Put("%g %g %g", double(min[0]), double(min[1]), double(min[2]));
  } else if (Is(key, "grid.max", 8)) {
    if (w.gridExtents && w.gridExtents(min, max)) a.Put("%g %g %g", double(max[0]), double(max[1]), double(max[2]));
  } else if (Is(key, "pen", 3)) {
    std::int32_t colour = 0;
    int width = 0;
    if (w.viewPen && w.viewPen(colour, width)) a.Put("%X, %d", unsigned(colour), width);
  } else if (Is(key, "font", 4)) {
    int fontSize = 0;
    std::string name;
    if (w.viewFont && w.viewFont(fontSize, name)) {
      char head[32];
      std::snprintf(head, sizeof head, "%d, ", fontSize);
      std::string text = head;
      text += '"';
      text += name;
      text += '"';
      a.Text(text);
    }
  }
}

void OpenGLKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  OpenGLCommandTarget* gl = s.Window().openGL;
  if (Is(key, "visi", 4)) {
    const QueryWindow& w = s.queryWindow;
    const bool active = w.openGLActive && w.openGLActive();
    // -1 stands for no target or no window, 0 for a hidden window, 1 for a shown one and 2 for
    // shown and active. The order matters: gl is tested for null before it is asked anything.
    a.Put("%d", !gl || !gl->WindowExists() ? -1 : !gl->WindowShown() ? 0 : active ? 2 : 1);
    return;
  }
  if (Is(key, "came", 4)) {
    a.Put("%d", gl && gl->WindowExists() ? gl->CameraTabCount() : 0);
    return;
  }
  // visi and came are answered above because they have a meaning without a view; from here on the
  // renderer is read, so a null target must stop. The window itself need not exist, except for
  // size, which tests for it.
  if (!gl) return;
  const DrawGLClass& r = gl->Renderer();
  const GLViewRecord& v = r.view;
  if (Is(key, "eye", 3)) {
    a.Put("%g, %g, %g", double(v.eye.x), double(v.eye.y), double(v.eye.z));
  } else if (Is(key, "targ", 4)) {
    a.Put("%g, %g, %g", double(v.target.x), double(v.target.y), double(v.target.z));
  } else if (Is(key, "angl", 4)) {
    a.Put("%g", double(v.fieldOfView));
  } else if (Is(key, "near", 4)) {
    a.Put("%g", double(v.nearDistance));
  } else if (Is(key, "far", 3)) {
    a.Put("%g", double(v.farDistance));
  } else if (Is(key, "clip", 4)) {
    // The sign of sectionAxis is dropped only to choose the extents (2 is x, 3 is y, any other
    // value z) and is kept in the answer. The offset is a fraction of that range: axis -2 with x
    // from 0 to 10 and offset 0.25 gives "-2 2.5".
    const int axis = std::abs(v.sectionAxis);
    const float lo = axis == 2 ? v.extentsMin.x : axis == 3 ? v.extentsMin.y : v.extentsMin.z;
    const float hi = axis == 2 ? v.extentsMax.x : axis == 3 ? v.extentsMax.y : v.extentsMax.z;
    a.Put("%d %g", v.sectionAxis, double(lo + (hi - lo) * v.sectionOffset));
  } else if (Is(key, "grid.min", 8)) {
    a.Put("%g %g %g", double(v.extentsMin.x), double(v.extentsMin.y), double(v.extentsMin.z));
  } else if (Is(key, "grid.max", 8)) {
    a.Put("%g %g %g", double(v.extentsMax.x), double(v.extentsMax.y), double(v.extentsMax.z));
  } else if (Is(key, "ptsi", 4)) {
    a.Put("%g", double(v.textSize));
  } else if (Is(key, "flag", 4)) {
    const int bit = LookupKeyword(FirstWord(args), words::kOpenglDisplayFlags);
    // The test for 1 or more keeps out the negative code of an unknown word: -1 has every bit set
    // and would answer 1 for any non-zero flag word. An unknown word answers 0 here.
    a.Put("%d", bit >= 1 && (v.displayFlags & bit) ? 1 : 0);
  } else if (Is(key, "opti", 4)) {
    const int bit = LookupKeyword(FirstWord(args), words::kOpenglOptions);
    a.Put("%d", bit >= 1 && (r.options & bit) ? 1 : 0);
  } else if (Is(key, "size", 4)) {
    if (gl->WindowExists()) a.Put("%d, %d", r.GetViewWidth(), r.GetViewHeight());
  } else if (Is(key, "colo", 4)) {
    a.Put("%X, %X", unsigned(v.background), unsigned(v.foreground));
  } else if (Is(key, "pen", 3)) {
    a.Put("%X, %0.1f", unsigned(v.foreground), double(v.lineWidth));
  }
}

void RayKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  const RayBuffer& rays = s.Program().Analysis().Buffer();
  if (Is(key, "src", 3) || Is(key, "sou", 3)) {
    const Vector3D p = GetRaySource(rays, 0);
    a.Put("%g, %g, %g", double(p.x), double(p.y), double(p.z));
  } else if (Is(key, "maxd", 4)) {
    a.Put("%d", rays.GetMaxReflections());
  } else if (Is(key, "dep", 3)) {
    a.Put("%d", rays.pathLength);
  } else if (Is(key, "pos", 3) || Is(key, "obj", 3)) {
    // Hit k (from 0) is entry k + 1: entry 0 holds the ray itself.
    const int k = Whole(args);
    // Both limits count: pathLength says how many hits are valid, and the size test guards the
    // read of entry k + 1. With pathLength 3, k runs from 0 to 2 and entries must hold at least 4.
    if (k >= 0 && k < rays.pathLength && std::size_t(k) + 1 < rays.entries.size()) {
      const RayHitRecord& hit = rays.entries[std::size_t(k) + 1];
      a.Put("%g, %g, %g, %d", double(hit.point.x), double(hit.point.y), double(hit.point.z), hit.object);
    } else {
      // Outside the path an answer is still written, with -1 in the object's place to tell it from
      // a hit at the origin.
      a.Put("%g, %g, %g, %d", 0.0, 0.0, 0.0, -1);
    }
  }
}

void AcousticRayKeys(std::string_view key, std::string_view args, Answer& a) {
  RayManagementClass& r = TheRayStore();
  const RayResults& res = r.results;
  if (Is(key, "count", 5)) {
    a.Put("%d", r.GetCount());
  } else if (Is(key, "nodes", 5)) {
    a.Put("%d", r.GetNodeCount());
  } else if (Is(key, "dist", 4)) {
    a.Put("%g", double(r.animationDistance));
  } else if (Is(key, "incr", 4)) {
    a.Put("%g", double(r.animationStep));
  } else if (Is(key, "maxd", 4)) {
    a.Put("%g", double(res.longestPath));
  } else if (Is(key, "refl", 4)) {
    a.Put("%d", r.maxReflections);
  } else if (Is(key, "rand", 4)) {
    a.Put("%d", r.randomRays);
  } else if (Is(key, "prec", 4)) {
    a.Put("%g", double(r.meshSpacing));
  } else if (Is(key, "angl", 4)) {
    a.Put("%g", double(r.angularStep));
  } else if (Is(key, "azi", 3)) {
    a.Put("%g", double(r.azimuthRange));
  } else if (Is(key, "alt", 3)) {
    a.Put("%g", double(r.altitudeRange));
  } else if (Is(key, "sour", 4)) {
    a.Put("%d", r.source);
  } else if (Is(key, "flag", 4)) {
    const int bit = LookupKeyword(FirstWord(args), words::kRayDisplayFlags);
    // An unknown display word leaves the buffer alone, and returning here also keeps the query
    // from touching the store's flags.
    if (bit < 1) return;
    // The numeric and relative displays are kept apart; the flag word
    // reads them (the query's one change: the word follows them).
    r.flags = (r.flags & ~(8 | 16)) | (r.numericDisplay ? 8 : 0) | (res.levelReference ? 16 : 0);
    a.Put("%d", (r.flags & bit) ? 1 : 0);
  } else if (Is(key, "rt60", 4)) {
    a.Put("%g", double(res.reverbTime));
  } else if (Is(key, "edt", 3)) {
    a.Put("%g", double(res.earlyDecayTime));
  } else if (Is(key, "avga", 4)) {
    // A bare number is the band's index 0..8; a band written with its
    // unit ("125Hz") is found among the octave bands.
    const std::string_view word = FirstWord(args);
    int band = res.band;
    if (!word.empty()) {
      // isalpha is undefined for negative values other than EOF, hence the cast to unsigned char.
      const bool letters = std::any_of(word.begin(), word.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
      band = letters ? LookupKeyword(word, words::kOctaveBands) : Whole(word);
    }
    // The clamp turns the negative code of an unknown band word into band 0 and a number such as
    // 12 into 8, so the array read stays in range and a wrong band still gets an answer.
    band = std::clamp(band, 0, kOctaveBands - 1);
    a.Put("%g", double(res.meanAbsorption[band]));
  } else if (Is(key, "mean", 4)) {
    a.Put("%g", double(res.meanFreePath));
  }
}

void SizeKey(const std::function<bool(int[2])>& size, std::string_view key, Answer& a) {
  int wh[2];
  if (Is(key, "size", 4) && size && size(wh)) a.Put("%d, %d", wh[0], wh[1]);
}

void GeometryKey(int which, std::string_view args, Answer& a) {
  // Numbers that are not given stay 0, so a single point is measured against the origin: "3 4 0"
  // for a distance compares (3, 4, 0) with (0, 0, 0) and gives 5.
  float v[6] = {0, 0, 0, 0, 0, 0};
  ReadFloats(args, v, 6);
  const Vector3D p1(v[0], v[1], v[2]), p2(v[3], v[4], v[5]);
  if (which == 0) a.Put("%g", double(Distance3D(p1, p2)));
  if (which == 1) a.Put("%g", double(AngleInPlan(p1, p2)));
  if (which == 2) a.Put("%g", double(AngleOfElevation(p1, p2)));
}

// The keys about the program, views, site and time; false when the key is
// none of them (it belongs to the model's half).
bool FirstHalf(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  SunPositionClass& sun = SunPosition;
  Model3DClass& m = s.Program().Model();
  if (Is(key, "disp", 4)) {
    a.Put("%d", m.displayMode);
  } else if (Is(key, "app.", 4)) {
    ProgramKeys(s, After(key, 4), a);
  } else if (Is(key, "view.", 5)) {
    ViewKeys(s, After(key, 5), a);
  } else if (Is(key, "opengl.", 7)) {
    OpenGLKeys(s, After(key, 7), args, a);
  } else if (Is(key, "graph.", 6)) {
    SizeKey(s.queryWindow.graphSize, After(key, 6), a);
  } else if (Is(key, "sunpath.", 8)) {
    SizeKey(s.queryWindow.sunPathSize, After(key, 8), a);
  } else if (Is(key, "ray.", 4)) {
    RayKeys(s, After(key, 4), args, a);
  } else if (Is(key, "rays.", 5)) {
    AcousticRayKeys(After(key, 5), args, a);
  } else if (Is(key, "north", 5)) {
    a.Put("%0.4f", double(sun.northAngle) * kDegreesPerRadian);
  } else if (Is(key, "daylight", 5)) {
    a.Put("%d", int(sun.daylightSaving));
  } else if (Is(key, "skylight", 5)) {
    // The altitude is given in degrees.
    const std::string number(FirstWord(args));
    char* end = nullptr;
    const double degrees = std::strtod(number.c_str(), &end);
    // strtod gives 0 when there is no number, and it also accepts "inf" and "nan", which are
    // turned into 0 before they reach the sky model.
    const double altitude = std::isfinite(degrees) ? degrees / kDegreesPerRadian : 0.0;
    a.Put("%0.4f", double(SkyLuminanceWeight(s.AnalysisSkyModel(), float(altitude))));
  } else if (Is(key, "dat", 3)) {
    // The default style: the day with its suffix and the month's name.
    a.Quoted(sun.GetDateText(sun.dayOfYear, 0, 0, 0), "Date: ");
  } else if (Is(key, "timestr", 7)) {
    // The hour is rounded to the nearest minute before it is split, so that the rounding carries
    // into the hour: 13.999 gives 839.94, then 840, and "14:00" rather than "13:60". The % 100
    // keeps the hour to two digits.
    const int minutes = int(std::floor(double(sun.hour) * 60.0 + 0.5));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 100, minutes % 60);
    a.Quoted(text);
  } else if (Is(key, "tim", 3)) {
    a.Put("%0.4f", double(sun.hour));
  } else if (Is(key, "day", 3)) {
    // day would also catch daylight, and sun below would catch sunr, suns and sunpath., so these
    // short keys stand after the longer ones.
    a.Put("%d", int(sun.dayOfYear));
  } else if (Is(key, "mon", 3)) {
    a.Put("%d", int(sun.month));
  } else if (Is(key, "sunr", 4)) {
    a.Put("%0.4f", double(sun.sunrise));
  } else if (Is(key, "suns", 4)) {
    a.Put("%0.4f", double(sun.sunset));
  } else if (Is(key, "sun", 3)) {
    a.Put("%0.3f, %0.3f", double(sun.azimuth) * kDegreesPerRadian, double(sun.altitude) * kDegreesPerRadian);
  } else if (Is(key, "locn", 4)) {
    a.Quoted(sun.GetPlaceName());
  } else if (Is(key, "loc", 3)) {
    a.Put("%0.3f, %0.3f, %0.3f", double(sun.latitude) * kDegreesPerRadian, double(sun.longitude) * kDegreesPerRadian,
          double(sun.meridian) * kDegreesPerRadian);
  } else if (Is(key, "orig", 4)) {
    const Vector3D& o = s.referencePoint;
    a.Put("%g, %g, %g", double(o.x), double(o.y), double(o.z));
  } else if (Is(key, "dist", 4)) {
    GeometryKey(0, args, a);
  } else if (Is(key, "azim", 4)) {
    GeometryKey(1, args, a);
  } else if (Is(key, "alti", 4)) {
    GeometryKey(2, args, a);
  } else {
    // False means that no prefix matched. A matched key whose hook or value was missing still
    // returns true, so it is not offered to ModelHalf.
    return false;
  }
  return true;
}

}  // namespace

int AnswerPropertyQuery(ScriptInterpreter& s, std::string_view query, char* answer) {
  if (!answer) return 0;
  // The text up to a NUL, as a C string would end.
  if (const std::size_t nul = query.find('\0'); nul != std::string_view::npos) query = query.substr(0, nul);
  // Declared first so that it lives until the return: the strtod call and the %g formats further
  // down take their decimal sign from the locale.
  CNumericLocale cLocale;
  Answer a(answer);
  // The arguments are split off here, but the key below keeps them behind it, as in "zone.name 1".
  // That is why keys are tested by their first letters, and cut with FirstWord before many keyword
  // lookups.
  const std::string_view args = NextWord(query);
  if (!Is(query, "get.", 4)) {
    if (Is(query, "add.", 4)) AddRequest(s, After(query, 4), args, a);
    return 0;
  }
  const std::string_view key = After(query, 4);
  try {
    // No family of ModelHalf begins with one of FirstHalf's short keys ("mon" does not fit
    // "model."). A new family must keep to that, or FirstHalf takes its keys.
    if (!FirstHalf(s, key, args, a)) ModelHalf(s, key, args, a);
  } catch (const std::exception&) {
    // Out of memory on the way: the caller's default stays.
  }
  return 0;
}

}  // namespace olx::scripting
