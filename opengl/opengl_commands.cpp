#include "opengl/opengl_commands.h"
#include "common/angles.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/file_helpers.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_image.h"
#include "opengl/gl_object_drawing.h"

namespace openglcmd {

namespace {


const char* SkipBlanks(const char* p) {
  while (p && *p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads up to `count` numbers (C locale) into out; the others keep their
// values. The number of numbers read; `rest` points after the last.
int ReadNumbers(const char* text, float* out, int count, const char** rest = nullptr) {
  const char* p = text ? text : "";
  int read = 0;
  for (; read < count; ++read) {
    p = SkipBlanks(p);
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);  // the program runs in the C numeric locale
    if (end == p) break;
    if (std::isfinite(float(v))) out[read] = float(v);
    p = end;
  }
  if (rest) *rest = p;
  return read;
}

bool Starts(const char* word, const char* literal, int significant) {
  if (!word) return false;
  for (int i = 0; i < significant; ++i) {
    const unsigned char a = static_cast<unsigned char>(word[i]), b = static_cast<unsigned char>(literal[i]);
    if (!a || std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// The next word of the text (for "text2": each coordinate is a word).
const char* NextWord(const char* p) {
  p = SkipBlanks(p);
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

bool ReadTruth(const char* args, bool byDefault) {
  const char* p = SkipBlanks(args ? args : "");
  if (!*p) return byDefault;
  std::string word;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) word.push_back(char(std::tolower(*p++)));
  if (word == "on" || word == "true" || word == "yes") return true;
  if (word == "off" || word == "false" || word == "no") return false;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end == word.c_str()) return byDefault;
  return v != 0.0;
}

int Redraw(OpenGLCommandTarget& t) {
  if (!t.WindowExists()) return 1;
  t.RenderScene(1);
  return t.AbortRequested() ? -1 : 1;
}

int Show(OpenGLCommandTarget& t, const char* args) {
  if (ReadTruth(args, true)) {
    t.OpenWindow();
    for (int i = 0; i < 10 && !t.WindowReady(); ++i) t.Wait(500);
  } else if (t.WindowExists() && t.WindowShown()) {
    t.CloseWindow();
  }
  t.Wait(500);
  return 1;
}

int Minimise(OpenGLCommandTarget& t, const char* args) {
  if (t.WindowExists() && t.WindowShown()) t.SetWindowState(ReadTruth(args, true), false);
  return 1;
}

int Maximise(OpenGLCommandTarget& t, const char* args) {
  if (t.WindowExists() && t.WindowShown()) t.SetWindowState(false, ReadTruth(args, true));
  return 1;
}

int Reset(OpenGLCommandTarget& t) {
  if (!t.WindowExists()) return 1;
  t.ViewKey(-99);
  DrawGLClass& gl = t.Renderer();
  gl.FitFieldOfView(gl.view.fitFactor);
  gl.UpdateDepthRange();
  t.CameraMoved();
  return 1;
}

int Mouse(OpenGLCommandTarget& t, int action, const char* args) {
  if (!t.WindowExists() || !t.WindowShown()) return 0;
  float xy[2] = {0.0f, 0.0f};
  ReadNumbers(args, xy, 2);
  return t.SendMouseAction(action, int(xy[0]), int(xy[1]));
}

int Camera(OpenGLCommandTarget& t, const char* word, const char* args) {
  if (Starts(word, "inde", 4)) {
    float v[2] = {0.0f, 0.0f};
    ReadNumbers(args, v, 2);
    const int index = int(v[0]);
    const bool force = int(v[1]) != 0;
    if (t.WindowExists() && index >= 0 && index < t.CameraTabCount()) {
      if (index != t.SelectedCameraTab() || force) t.SelectCameraTab(index);
      else if (t.CameraModified()) t.RestoreCamera();
      t.RepaintCameraTabs();
    }
    return 1;
  }
  if (Starts(word, "stor", 4)) {
    if (t.WindowExists()) t.StoreCamera();
    return 1;
  }
  if (Starts(word, "rese", 4)) {
    if (t.WindowExists()) t.RestoreCamera();
    return 1;
  }
  return 0;
}

int Save(OpenGLCommandTarget& t, const char* afterSave, const char* path) {
  std::string file = SkipBlanks(path ? path : "");
  while (!file.empty() && std::isspace(static_cast<unsigned char>(file.back()))) file.pop_back();
  if (file.empty()) return 0;
  const bool jpeg = afterSave && Starts(afterSave, ".jpg", 4);
  SetFileExtension(file, jpeg ? ".jpg" : ".bmp", 1);
  return t.SaveImage(file, jpeg ? kGLImageJpeg : kGLImageBitmap) ? 1 : 0;
}

int Copy(OpenGLCommandTarget& t) { return t.SaveImage("ORIELUX - Sketch", kGLImageClipboard) ? 1 : 0; }

int ViewKey(OpenGLCommandTarget& t, int code, const char* args) {
  DrawGLClass& gl = t.Renderer();
  int flag = 0;
  if (code == 3) {
    float angles[2] = {0.0f, 0.0f};
    const int n = ReadNumbers(args, angles, 2);
    // The angles as the view takes them from the model view after the same
    // view.persp: a positive altitude puts the eye above the model, and the
    // azimuth given holds also when the view comes from plan or elevation.
    if (n > 0 && std::isfinite(angles[0]))
      gl.view.azimuth = gl.referenceAzimuth = std::fmod(angles[0], 360.0f) * kRadiansPerDegreeF;
    if (n > 1 && std::isfinite(angles[1])) gl.view.altitude = std::fmod(angles[1], 360.0f) * kRadiansPerDegreeF;
  } else {
    float step = 0.0f;
    ReadNumbers(args, &step, 1);
    const int s = int(step);
    flag = s > 1 ? 17 : s == 1 ? 16 : 0;
  }
  gl.MoveCamera(code, flag);
  if (code >= kGLPlan && code <= kGLPerspective) {
    // The whole model (and the grid it shows) from the angles given, or in
    // plan or elevation, as the tool bar's buttons show it: the plan's eye
    // stands a hundred diagonals away, beyond the depth range of the view
    // before.
    if (t.WindowExists() && code != kGLPerspective) t.ViewKey(-99);
    gl.FitFieldOfView(gl.view.fitFactor);
    gl.KeepModelInView();
    gl.UpdateDepthRange();
  }
  if (t.WindowExists()) t.CameraMoved();
  return 2;
}

int Sketch(OpenGLCommandTarget& t, OpenGLSketchPen& pen, const char* word, const char* args) {
  DrawGLClass& gl = t.Renderer();
  // Every word takes the context again (a held one is made current anew:
  // the program paints between words); the first sets the sketch colour.
  const bool starting = gl.DrawingState() == kGLIdle;
  if (!gl.BeginSketch()) return 0;  // no window, no context: nothing to draw on
  if (starting) {
    gl.SetMaterialColor(glmode::kFrontAndBack, gl.sketchColour, 1.0f);
    gl.SetGLColor(gl.sketchColour, 1.0f);
  }
  float* p = &pen.point.x;
  bool drawn = true;
  if (Starts(word, "title", 5)) {
    if (ReadTruth(args, true)) gl.BeginOverlay();
    else gl.EndOverlay();
  } else if (Starts(word, "pixel", 5)) {
    ReadNumbers(args, p, 3);
    gl.DrawPoint(p[0], p[1], p[2]);
  } else if (Starts(word, "point", 5) || Starts(word, "node", 4)) {
    float v[4] = {p[0], p[1], p[2], 1.0f};
    ReadNumbers(args, v, 4);
    pen.point = {v[0], v[1], v[2]};
    if (Starts(word, "point", 5)) gl.DrawCrossMarker(v[0], v[1], v[2], v[3]);
    else gl.DrawDiamond(v[0], v[1], v[2], 1.0f, v[3]);
  } else if (Starts(word, "move", 4)) {
    ReadNumbers(args, p, 3);
  } else if (Starts(word, "line", 4) || Starts(word, "arro", 4)) {
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ReadNumbers(args, v, 4);
    if (Starts(word, "line", 4)) gl.DrawLine(p[0], p[1], p[2], v[0], v[1], v[2]);
    else gl.DrawArrow(p[0], p[1], p[2], v[0], v[1], v[2], v[3]);
    pen.point = {v[0], v[1], v[2]};
  } else if (Starts(word, "sphe", 4)) {
    float v[4] = {p[0], p[1], p[2], 1000.0f};
    ReadNumbers(args, v, 4);
    pen.point = {v[0], v[1], v[2]};
    gl.DrawSphere(v[0], v[1], v[2], v[3], 16, 16);
  } else if (Starts(word, "text2", 5)) {
    // Three numbers, each read as a number and then skipped as a word.
    const char* q = args ? args : "";
    for (int i = 0; i < 3; ++i) {
      ReadNumbers(q, p + i, 1);
      q = NextWord(q);
    }
    gl.DrawText(p[0], p[1], p[2], SkipBlanks(q), 0.0f);
  } else if (Starts(word, "text", 4)) {
    float v[5] = {p[0], p[1], p[2], 0.0f, 1.0f};
    const char* rest = nullptr;
    ReadNumbers(args, v, 5, &rest);
    pen.point = {v[0], v[1], v[2]};
    const int alignment = gl.textAlignment;
    gl.textAlignment = int(v[4]);
    gl.DrawOutlineText(v[0], v[1], v[2], SkipBlanks(rest), 0.0f, v[3]);
    gl.textAlignment = alignment;
  } else {
    drawn = false;
  }
  if (!drawn) return 0;
  gl.ShowSketch();
  return 1;
}

int ReleaseSketch(OpenGLCommandTarget& t) {
  DrawGLClass& gl = t.Renderer();
  if (gl.DrawingState() == kGLIdle) return 0;
  gl.FinishFrame(0);
  return 1;
}

}  // namespace openglcmd
