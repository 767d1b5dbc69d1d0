// set.: the model view and the OpenGL view, the single ray and the acoustic
// rays, the shadow display, the site's north angle, daylight saving, date
// and time, the transform origin and the model script in the project notes.
#include <GL/gl.h>

#include <algorithm>
#include "common/angles.h"
#include <cmath>
#include <sstream>
#include <string>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_projection.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/flags.h"
#include "opengl/draw_gl.h"
#include "commands/interface_events.h"
#include "commands/program_interface.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {

// The face both sides of a polygon take the pen's material on.
constexpr unsigned kGLFrontAndBack = 1032;

// Three coordinates, all of them given (nothing changes otherwise).
bool ReadPoint(std::string_view args, float v[3]) { return ReadFloats(args, v, 3) == 3; }

// The fraction of the OpenGL grid extents a section position stands for: a
// position above 0 and at most 1 is one already; any other is a coordinate
// along the axis (2 x, 3 y, any other z). Extents without depth along the
// axis give no fraction.
bool SectionFraction(const GLViewRecord& v, int axis, float position, float& fraction) {
  if (position > 0.0f && position <= 1.0f) {
    fraction = position;
    return true;
  }
  const int a = std::abs(axis);
  const float low = a == 2 ? v.extentsMin.x : a == 3 ? v.extentsMin.y : v.extentsMin.z;
  const float high = a == 2 ? v.extentsMax.x : a == 3 ? v.extentsMax.y : v.extentsMax.z;
  if (!(std::abs(high - low) > 1e-6f)) return false;
  fraction = std::clamp((position - low) / (high - low), 0.0f, 1.0f);
  return true;
}


// The notes with every old script block removed and one block holding the
// new one-line script in the place of the first (at the end without one).
std::string NotesWithScript(const std::string& notes, std::string_view script) {
  std::vector<std::string> lines;
  std::istringstream in(notes);
  bool copying = true, placed = false;
  const std::string block[3] = {"!#SCRIPT-Start", std::string(script), "!#SCRIPT-Stop"};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("!#SCRIPT-Start") != std::string::npos) {
      if (!placed) lines.insert(lines.end(), block, block + 3);
      placed = true;
      copying = false;
    } else if (line.find("!#SCRIPT-Stop") != std::string::npos) {
      copying = true;
    } else if (copying) {
      lines.push_back(line);
    }
  }
  if (!placed) lines.insert(lines.end(), block, block + 3);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace

int ScriptInterpreter::SetViewsAndSite(const Command& c, int subject, std::string_view key) {
  Model3DClass& m = program_.Model();
  const std::string_view args = c.args;
  switch (SetSubject(subject)) {
    case SetSubject::kNorth: {
      float degrees = 0.0f;
      if (ReadFloats(args, &degrees, 1) != 1) return 0;
      if (!testMode) SunPosition.SetNorthAngle(degrees * kRadiansPerDegreeF, -1);
      return 1;
    }
    case SetSubject::kDaylight:
      if (!testMode) SunPosition.SetDaylightSaving(ParseFlag(args, 1));
      return 1;
    case SetSubject::kDate: {
      float v[3] = {1.0f, 1.0f, SunPosition.hour};
      ReadFloats(args, v, 3);
      if (testMode) return 1;
      int dayOfMonth = int(v[0]), month = int(v[1]) - 1;
      const int day = SunPositionClass::DateToDayOfYear(&dayOfMonth, &month);
      SunPosition.SetDayAndHour(day, v[2]);
      TheCurrentClimate().SetGraphDay(SunPosition.dayOfYear - 1);
      m.UpdateInterface(-olx::app::kEvDay);
      // The hour changed with the day: the time box follows it too.
      m.UpdateInterface(olx::app::kEvSunDragged);
      return 1;
    }
    case SetSubject::kDay: {
      // A day must be given: without one nothing changes.
      float v[2] = {0.0f, SunPosition.hour};
      if (ReadFloats(args, v, 2) < 1) return 0;
      if (testMode) return 1;
      SunPosition.SetDayAndHour(int(v[0]), v[1]);
      TheCurrentClimate().SetGraphDay(SunPosition.dayOfYear - 1);
      // As the date box does: an open sun-path window shows the new sun.
      m.UpdateInterface(olx::app::kEvDay);
      m.UpdateInterface(olx::app::kEvSunDragged);  // the time box too
      return 1;
    }
    case SetSubject::kTime: {
      float hour = 0.0f;
      if (ReadFloats(args, &hour, 1) != 1) return 0;
      if (testMode) return 1;
      SunPosition.SetHour(hour);
      m.UpdateInterface(olx::app::kEvTime);  // the sun-path window too
      return 1;
    }
    case SetSubject::kOrigin: {
      // In the window the object and selection transforms take the editing
      // cursor's origin (the marker the user sees): that is the one set.
      EditCursorClass* cursor = window_.cursor;
      Vector3D& o = cursor ? cursor->transform.origin : transforms.transform.origin;
      float v[3] = {o.x, o.y, o.z};
      ReadFloats(args, v, 3);
      if (testMode) return 1;
      if (cursor)
        cursor->SetOriginMarker(v[0], v[1], v[2]);
      else
        o = Vector3D{v[0], v[1], v[2]};
      return 1;
    }
    case SetSubject::kScript: {
      ProjectInfo* info = program_.ProjectInformation();
      if (!info) return 0;
      info->notes = NotesWithScript(info->notes, args);
      if (window_.modelScriptChanged) window_.modelScriptChanged(info->notes);
      m.SetModified(1);
      return 1;
    }
    case SetSubject::kRay: {
      AnalysisClass& a = program_.Analysis();
      // The ray's entries exist once a trace or a depth made the buffer: a
      // source, point or object given before then makes it at the current
      // depth, so that what the word sets is kept (it was dropped, answered
      // done). A buffer that cannot be made fails the word, its message
      // given.
      const auto rayBuffer = [&a] { return a.Buffer().capacity > 0 || a.SetMaxReflections(a.GetMaxReflections()) >= 0; };
      if (MatchesWord(key, "src", 3) || MatchesWord(key, "sour", 4)) {
        float v[3] = {0, 0, 0};
        if (ReadFloats(args, v, 3) != 3) return 0;
        if (!rayBuffer()) return -1;
        a.SetRayDirection(0, v[0], v[1], v[2]);
        return 1;
      }
      if (MatchesWord(key, "maxd", 4)) {
        a.SetMaxReflections(ReadWhole(args, a.GetMaxReflections()));
        return 1;
      }
      if (MatchesWord(key, "dept", 4)) {
        const int n = AnalysisClass::ClampReflections(ReadWhole(args, 0));
        a.SetMaxReflections(n);
        for (int k = 0; k < n; ++k) a.SetRayPoint(k, 0.0f, 0.0f, 0.0f, -1);
        // Emptied entries are no hits: none is reported until the next trace.
        a.pathLength() = 0;
        return 1;
      }
      if (MatchesWord(key, "pos", 3)) {
        float v[5] = {-1, 0, 0, 0, -1};
        if (ReadFloats(args, v, 5) < 4 || v[0] < 0) return 0;
        if (!rayBuffer()) return -1;
        a.SetRayPoint(int(v[0]), v[1], v[2], v[3], int(v[4]));
        return 1;
      }
      if (MatchesWord(key, "obj", 3)) {
        int v[2] = {-1, -1};
        if (ReadInts(args, v, 2) < 1 || v[0] < 0 || v[0] > a.GetMaxReflections()) return 0;
        if (!rayBuffer()) return -1;
        a.SetRayObject(v[0], v[1]);
        return 1;
      }
      return 0;
    }
    case SetSubject::kView: return SetModelView(c, key);
    case SetSubject::kOpenGL: return SetOpenGLView(c, key);
    case SetSubject::kRays: return SetAcousticRays(c, key);
    case SetSubject::kShadow: {
      // The flag word is the key itself: set.shadow.outlines 0.
      const int flag = LookupKeyword(FirstWord(key), words::kShadowDisplayFlags);
      if (flag < 1) return 0;
      SwitchFlag(TheShadowSettings().displayFlags, flag, ParseFlag(args, 1) > 0);
      if (window_.redrawView) window_.redrawView();
      return 1;
    }
    default:
      break;
  }
  return 0;
}

int ScriptInterpreter::SetModelView(const Command& c, std::string_view key) {
  const std::string_view args = c.args;
  if (MatchesWord(key, "siz", 3)) {
    if (!window_.resizeModelView) return NotAvailable(c.text);
    int size[2] = {-1, -1};
    ReadInts(args, size, 2);
    HoldToScreen(size);
    window_.resizeModelView(size[0], size[1]);
    return 1;
  }
  if (MatchesWord(key, "align", 5)) {
    int align = 0;
    if (ReadInts(args, &align, 1) != 1) return 0;
    viewTextAlignment = align;
    return 1;
  }
  // The rest change the model view itself.
  Canvas3DClass* view = window_.cursor ? &window_.cursor->canvas : nullptr;
  if (MatchesWord(key, "grid.min", 8) || MatchesWord(key, "grid.max", 8)) {
    float v[3] = {0, 0, 0};
    if (!view || !ReadPoint(args, v)) return 0;
    if (MatchesWord(key, "grid.min", 8))
      view->SetMinExtents(v[0], v[1], v[2]);
    else
      view->SetMaxExtents(v[0], v[1], v[2]);
    return 1;
  }
  if (MatchesWord(key, "pen", 3)) {
    std::int32_t colour = viewLineColour;
    int width = 1;
    const std::string_view first = FirstWord(args);
    if (!view || (!first.empty() && ReadHex(first, &colour, 1) != 1)) return 0;
    ReadInts(NextWord(args), &width, 1);
    if (width < 0) return 0;
    view->SetPen(TColor(colour & 0xFFFFFF), psSolid, width);
    // The pen's colour is the model view's line colour, the colour of the
    // sketch texts too.
    viewLineColour = colour & 0xFFFFFF;
    return 1;
  }
  if (MatchesWord(key, "font", 4)) {
    int size = 0;
    DrawCanvas* canvas = view ? view->Canvas() : nullptr;
    if (!canvas || ReadInts(args, &size, 1) != 1 || size < 1) return 0;
    canvas->font.pointSize = size;
    const std::string_view name = TrimBlanks(NextWord(args));
    if (name.size() > 1 && name != TrimBlanks(args))
      canvas->font.family = QString::fromUtf8(name.data(), qsizetype(name.size()));
    return 1;
  }
  return 0;
}

int ScriptInterpreter::SetOpenGLView(const Command& c, std::string_view key) {
  OpenGLCommandTarget* target = window_.openGL;
  if (!target) return 0;
  DrawGLClass& gl = target->Renderer();
  GLViewRecord& v = gl.view;
  const std::string_view args = c.args;
  // The window's settings pages follow what changed.
  auto refreshControls = [&] {
    if (target->WindowExists() && window_.openGLControlsChanged) window_.openGLControlsChanged();
  };
  auto readPositive = [&](float& field) {
    float value = 0.0f;
    if (ReadFloats(args, &value, 1) != 1 || !(value > 0.0f)) return 0;
    field = value;
    return 1;
  };
  if (MatchesWord(key, "grid.min", 8) || MatchesWord(key, "grid.max", 8)) {
    float p[3] = {0, 0, 0};
    if (!ReadPoint(args, p)) return 0;
    if (MatchesWord(key, "grid.min", 8))
      gl.SetExtentsMin(p[0], p[1], p[2]);
    else
      gl.SetExtentsMax(p[0], p[1], p[2]);
    return 1;
  }
  if (MatchesWord(key, "eye", 3) || MatchesWord(key, "targ", 4)) {
    float p[3] = {0, 0, 0};
    if (!ReadPoint(args, p)) return 0;
    (MatchesWord(key, "eye", 3) ? v.eye : v.target) = Vector3D{p[0], p[1], p[2]};
    gl.UpdateCameraAngles();
    return 1;
  }
  if (MatchesWord(key, "angl", 4)) {
    float angle = 0.0f;
    if (ReadFloats(args, &angle, 1) != 1 || angle < 0.01f || angle > 160.0f) return 0;
    v.fieldOfView = angle;
    return 1;
  }
  if (MatchesWord(key, "near", 4)) return readPositive(v.nearDistance);
  if (MatchesWord(key, "far", 3)) return readPositive(v.farDistance);
  if (MatchesWord(key, "ptsi", 4)) {
    const int done = readPositive(v.textSize);
    if (done) refreshControls();
    return done;
  }
  if (MatchesWord(key, "siz", 3)) {
    if (!target->WindowExists()) return 0;
    if (!window_.resizeOpenGL) return NotAvailable(c.text);
    int size[2] = {-1, -1};
    ReadInts(args, size, 2);
    HoldToScreen(size);
    window_.resizeOpenGL(size[0], size[1]);
    return 1;
  }
  if (MatchesWord(key, "clip", 4)) {
    int axis = 0;
    float position = v.sectionOffset;
    if (ReadInts(FirstWord(args), &axis, 1) != 1 || std::abs(axis) > 3) return 0;
    ReadFloats(NextWord(args), &position, 1);
    float fraction = v.sectionOffset;
    if (!SectionFraction(v, axis, position, fraction)) return 0;
    v.sectionAxis = axis;
    v.sectionOffset = fraction;
    refreshControls();
    return 1;
  }
  if (MatchesWord(key, "camer", 5)) {
    int tab = -1;
    if (ReadInts(args, &tab, 1) != 1 || !target->WindowExists() || tab < 0 || tab >= target->CameraTabCount())
      return 0;
    target->SelectCameraTab(tab);
    target->RepaintCameraTabs();
    return 1;
  }
  if (MatchesWord(key, "flag", 4) || MatchesWord(key, "opti", 4)) {
    const bool display = MatchesWord(key, "flag", 4);
    const int flag = LookupKeyword(FirstWord(args), display ? KeywordTable(words::kOpenglDisplayFlags) : KeywordTable(words::kOpenglOptions));
    if (flag < 1) return 0;
    SwitchFlag(display ? v.displayFlags : gl.options, flag, ParseFlag(NextWord(args), 1) > 0);
    refreshControls();
    return 1;
  }
  if (MatchesWord(key, "align", 5)) {
    int align = 0;
    if (ReadInts(args, &align, 1) != 1) return 0;
    gl.textAlignment = align;
    return 1;
  }
  if (MatchesWord(key, "colo", 4)) {
    // The second colour is the one the sketch words draw in.
    std::int32_t colours[2] = {gl.sketchColour2, gl.sketchColour};
    if (ReadHex(args, colours, 2) < 1) return 0;
    gl.sketchColour2 = colours[0] & 0xFFFFFF;
    gl.sketchColour = colours[1] & 0xFFFFFF;
    return 1;
  }
  if (MatchesWord(key, "pen", 3)) {
    std::int32_t colour = gl.sketchColour;
    int width = 1;
    float alpha = 1.0f;
    const std::string_view first = FirstWord(args), rest = NextWord(args);
    if (!first.empty() && ReadHex(first, &colour, 1) != 1) return 0;
    if (ReadInts(FirstWord(rest), &width, 1) == 1) ReadFloats(NextWord(rest), &alpha, 1);
    if (width < 0 || alpha < 0.0f || alpha > 1.0f) return 0;
    colour &= 0xFFFFFF;
    gl.SetMaterialColor(kGLFrontAndBack, colour, alpha);
    gl.SetGLColor(colour, alpha);
    // Point size and line width are GL state: they count while a sketch
    // holds the context (the next frame sets its own).
    if (gl.DrawingState() != kGLIdle) {
      glPointSize(float(std::max(1, width)));
      glLineWidth(float(std::max(1, width)));
    }
    return 1;
  }
  if (MatchesWord(key, "font", 4)) {
    int height = 0;
    if (ReadInts(args, &height, 1) != 1 || height == 0) return 0;
    const std::string_view name = TrimBlanks(NextWord(args));
    gl.SetFont(name.size() > 1 && name != TrimBlanks(args) ? std::string(name) : std::string(), height);
    if (target->WindowExists() && window_.openGLFontChanged) window_.openGLFontChanged();
    return 1;
  }
  return 0;
}

int ScriptInterpreter::SetAcousticRays(const Command& c, std::string_view key) {
  RayManagementClass& store = TheRayStore();
  const std::string_view args = c.args;
  // A number must be given; one outside the key's range is ignored.
  float value = 0.0f;
  const bool given = ReadFloats(args, &value, 1) == 1;
  auto inRange = [&](float low, float high) { return value > low && value <= high; };
  if (MatchesWord(key, "flag", 4)) {
    const int flag = LookupKeyword(FirstWord(args), words::kRayDisplayFlags);
    if (flag < 1) return 0;
    const int on = ParseFlag(NextWord(args), 1) > 0 ? 1 : 0;
    SwitchFlag(store.flags, flag, on);
    if (flag == 8) store.numericDisplay = on;
    if (flag == 16) store.results.levelReference = on;
    if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    return 1;
  }
  if (!given) return 0;
  if (MatchesWord(key, "incr", 4)) {
    if (value > 0.001f) store.animationStep = value;
  } else if (MatchesWord(key, "dist", 4)) {
    SetAnimationDistance(store, value);
  } else if (MatchesWord(key, "refl", 4)) {
    if (inRange(0.999f, 1024.0f)) store.maxReflections = int(value);
  } else if (MatchesWord(key, "rand", 4)) {
    if (value >= 1.0f && value < 1.0e9f) store.randomRays = int(value);
  } else if (MatchesWord(key, "prec", 4)) {
    if (value > 0.001f) store.meshSpacing = value;
  } else if (MatchesWord(key, "angl", 4)) {
    if (inRange(0.001f, 180.0f)) store.angularStep = value;
  } else if (MatchesWord(key, "azi", 3)) {
    if (inRange(0.001f, 180.0f)) store.azimuthRange = value;
  } else if (MatchesWord(key, "alt", 3)) {
    if (inRange(0.001f, 180.0f)) store.altitudeRange = value;
  } else if (MatchesWord(key, "sour", 4)) {
    const int object = int(value);
    store.source = program_.Model().IsValidObject(object) ? object : -1;
  } else {
    return 0;
  }
  if (window_.updateInfoDisplay) window_.updateInfoDisplay();
  return 1;
}

}  // namespace olx::scripting
