// view., sunpath. and graph.: navigation, stored views, pictures and the
// sketch pen of the model view; the sun-path window's drawing; the results
// graph. Pictures are written through a temporary file and renamed, at the
// path's bytes as given (a Latin-1 name too), keeping an extension of their
// own kind as typed; the vector kinds give SVG (".met" and ".wmf" give a
// ".svg" file) and copy SVG with a bitmap to the clipboard. A write that
// failed answers -1.
#include "scripting/view_commands.h"
#include "common/angles.h"

#include <QString>

#include <cmath>
#include <filesystem>
#include <functional>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/draw2d.h"
#include "common/draw3d.h"
#include "common/drawing_output.h"
#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/text_compare.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/small_operations.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;

namespace {


// The picture kind and extension of "save" and the four characters after
// it (".met", ".wmf", ".jpg" or anything else).
struct PictureKind {
  int kind;
  const char* extension;
  int fileType;  // whose extensions the path may keep
};
PictureKind PictureOf(std::string_view afterSave) {
  const std::string_view four = afterSave.substr(0, std::min<std::size_t>(4, afterSave.size()));
  if (MatchesWord(four, ".met", 4) || MatchesWord(four, ".wmf", 4)) return {kVectorFile, "svg", 33};
  if (MatchesWord(four, ".jpg", 4)) return {kJpegFile, "jpg", 37};
  return {kPictureFile, "bmp", 32};
}

// The clipboard kind of "copy" with an optional format after "copy.".
int CopyKindOf(std::string_view afterCopy) {
  if (!afterCopy.empty() && afterCopy.front() == '.') afterCopy.remove_prefix(1);
  return LookupKeyword(FirstWord(afterCopy), words::kFileTypes) == 33 ? kCopyVector : kCopyPicture;
}

std::string ForcedExtension(std::string_view args, const char* extension) {
  std::string path(TrimBlanks(args));
  SetFileExtension(path, extension, 1);
  return path;
}

// The picture's path: an extension of the picture's own kind stays as
// typed (".JPEG", ".png" for a bitmap, which is then written as PNG); any
// other is replaced by the kind's.
std::string PicturePath(std::string_view args, const PictureKind& kind) {
  const std::string path(TrimBlanks(args));
  if (olx::app::HasExtensionOfType(path, kind.fileType)) return path;
  if (kind.kind == kPictureFile && path.size() > 4 && EqualsIgnoringCase(std::string_view(path).substr(path.size() - 4), ".png"))
    return path;
  return ForcedExtension(path, kind.extension);
}

// Saves a picture at the path's bytes as they are. A Qt file name keeps a
// name that is UTF-8; one with other bytes (a Latin-1 name from another
// program or a script) is drawn into a file of this run's private folder
// and then saved whole at the path.
int SavePictureAt(const std::string& path, const std::function<int(const QString&)>& save) {
  const QString name = QString::fromUtf8(path.data(), qsizetype(path.size()));
  if (name.toUtf8().toStdString() == path) return save(name);
  const std::string& run = CurrentRunFolder();
  if (run.empty()) return 0;
  const std::string drawn = run + "/picture" + GetFileExtension(path);
  std::string bytes;
  const int saved = save(QString::fromLocal8Bit(drawn.c_str())) > 0 && ReadUserFile(drawn, std::uintmax_t(1) << 31, bytes);
  std::error_code ec;
  std::filesystem::remove(drawn, ec);
  return saved && WriteFileAtomically(path, bytes) ? 1 : 0;
}

}  // namespace

int ScriptInterpreter::View(const Command& c) {
  Canvas3DClass* view = window_.cursor ? &window_.cursor->canvas : nullptr;
  olx::app::CommandDispatcher& d = program_.Dispatcher();
  const std::string_view v = c.verb;
  auto dispatch = [&](int command, int argument) {
    if (!d.IsBound(command)) return NotAvailable(c.text);
    d.DoCommand(command, argument);
    return 1;
  };
  if (MatchesWord(v, "min", 3)) {
    if (!window_.minimise) return NotAvailable(c.text);
    window_.minimise(ParseFlag(c.args, 1) > 0);
    return 1;
  }
  if (MatchesWord(v, "max", 3)) {
    if (!window_.maximise) return NotAvailable(c.text);
    window_.maximise(ParseFlag(c.args, 1) > 0);
    return 1;
  }
  if (MatchesWord(v, "fitg", 4)) return dispatch(cmd::kFitGridToModel, 0);
  if (MatchesWord(v, "fit", 3) || MatchesWord(v, "reset", 5)) return dispatch(cmd::kZoomToGrid, 0);
  if (MatchesWord(v, "sto", 3) || MatchesWord(v, "res", 3)) {
    if (testMode) return 1;
    const int slot = ReadWhole(c.args, 0) - 1;
    if (slot < 0 || slot > 4) return 1;  // no such slot: nothing changes
    return dispatch(MatchesWord(v, "sto", 3) ? cmd::kStoreView : cmd::kRecallView, slot);
  }
  if (MatchesWord(v, "mou", 3)) {
    // The point is one of the model view's panel, not of the main window.
    if (!window_.viewMouse) return 0;
    const int action = LookupKeyword(c.args, words::kMouseActions);
    int point[2] = {0, 0};
    ReadInts(NextWord(c.args), point, 2);
    return window_.viewMouse(action, point[0], point[1]);
  }
  if (!view) return NotAvailable(c.text);
  if (MatchesWord(v, "red", 3)) {
    view->Redraw(-999);
    return 1;
  }
  if (MatchesWord(v, "update", 6)) {
    view->UpdateControl();
    return 1;
  }
  // A bare zoomin or zoomout (no factor) takes one ordinary zoom step below.
  if (MatchesWord(v, "zoo", 3) && !TrimBlanks(c.args).empty()) {
    float factor = 0.0f;
    if (ReadFloats(c.args, &factor, 1) != 1 || !(factor > 0.0f) || !std::isfinite(factor)) return 0;
    // zoomout with a factor zooms out by it (zoomin and zoom in).
    if (MatchesWord(v, "zoomo", 5)) factor = 1.0f / factor;
    view->Zoom(factor);
    view->Redraw(-999);
    return 1;
  }
  if (MatchesWord(v, "draw.", 5)) return ViewSketch(c, v.substr(5));
  if (MatchesWord(v, "save", 4)) {
    if (TrimBlanks(c.args).empty()) return 0;
    const PictureKind kind = PictureOf(v.substr(4));
    return SavePictureAt(PicturePath(c.args, kind), [&](const QString& file) { return SaveImage(*view, file, kind.kind); })
               ? 1
               : -1;
  }
  if (MatchesWord(v, "copy", 4)) return SaveImage(*view, "ORIELUX - Model", CopyKindOf(v.substr(4))) ? 1 : -1;
  const int code = LookupKeyword(FirstWord(v), words::kViewKeys);
  if (code < 0 && code != -99) return 0;
  int fine = 0;
  if (code >= 0 && code <= 4) {
    float angles[2] = {0.0f, 0.0f};
    const int read = ReadFloats(c.args, angles, 2);
    if (read >= 1) view->view.azimuth = -angles[0] * kRadiansPerDegreeF;
    if (read >= 2) view->view.tilt = -angles[1] * kRadiansPerDegreeF;
  } else {
    fine = ReadWhole(c.args, 0);
  }
  view->ViewKey(code, fine);
  view->Redraw(-999);
  return 2;
}

int ScriptInterpreter::ViewSketch(const Command& c, std::string_view word) {
  Canvas3DClass& view = window_.cursor->canvas;
  Vector3D& pen = viewPen_;
  float p[4] = {pen.x, pen.y, pen.z, 0.0f};
  auto readPen = [&](float size) {
    p[3] = size;
    ReadFloats(c.args, p, 4);
    pen = Vector3D(p[0], p[1], p[2]);
    return p[3];
  };
  if (MatchesWord(word, "cross", 5)) {
    readPen(0.0f);
    view.DrawCrossMarker(pen.x, pen.y, pen.z);
  } else if (MatchesWord(word, "pixel", 5)) {
    readPen(0.0f);
    view.PlotPoint(pen.x, pen.y, pen.z);
  } else if (MatchesWord(word, "point", 5)) {
    const float size = readPen(1.0f);
    view.DrawAxisCross(pen.x, pen.y, pen.z, size);
  } else if (MatchesWord(word, "move2", 5) || MatchesWord(word, "line2", 5) || MatchesWord(word, "arrow2", 6)) {
    float s[3] = {0.0f, 0.0f, 3.0f};
    ReadFloats(c.args, s, 3);
    if (MatchesWord(word, "move2", 5))
      view.MoveTo(s[0], s[1]);
    else if (MatchesWord(word, "line2", 5))
      view.LineTo(s[0], s[1]);
    else
      view.ArrowTo(s[0], s[1], s[2]);
    sketchPenMode = 2;
  } else if (MatchesWord(word, "move", 4)) {
    readPen(0.0f);
    view.MoveTo3D(pen.x, pen.y, pen.z);
    sketchPenMode = 3;
  } else if (MatchesWord(word, "line", 4)) {
    readPen(0.0f);
    view.LineTo3D(pen.x, pen.y, pen.z);
    sketchPenMode = 3;
  } else if (MatchesWord(word, "arro", 4)) {
    float a[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ReadFloats(c.args, a, 4);
    if (sketchPenMode == 2) {
      ArrowTo3D(view, a[0], a[1], a[2], a[3]);
    } else {
      view.DrawDimensionLine(pen.x, pen.y, pen.z, a[0], a[1], a[2], a[3]);
    }
    view.MoveTo3D(a[0], a[1], a[2]);
    pen = Vector3D(a[0], a[1], a[2]);
    sketchPenMode = 3;
  } else if (MatchesWord(word, "sphe", 4)) {
    const float size = readPen(1000.0f);
    view.DrawCircleMarker(pen.x, pen.y, pen.z, size);
  } else if (MatchesWord(word, "text2", 5)) {
    int xy[2] = {0, 0};
    ReadInts(c.args, xy, 2);
    const std::string_view text = NextWord(NextWord(c.args));
    // In the line colour, as the model text: the canvas's own font colour
    // after a redraw is the view's black, on which the text never showed.
    view.SetFontColour(TColor(viewLineColour));
    DrawMarkupText(view.Canvas(), xy[0], xy[1], QString::fromUtf8(text.data(), qsizetype(text.size())),
                   viewTextAlignment);
  } else if (MatchesWord(word, "text", 4)) {
    readPen(0.0f);
    const std::string_view text = NextWord(NextWord(NextWord(c.args)));
    view.SetFontColour(TColor(viewLineColour));
    TextAt3D(view, pen.x, pen.y, pen.z, QString::fromUtf8(text.data(), qsizetype(text.size())), viewTextAlignment);
  } else {
    return 0;
  }
  // Drawn on the view's picture: the control shows it at its next paint,
  // as a drawing on a window's canvas shows once the program paints.
  if (window_.viewSketched) window_.viewSketched();
  return 1;
}

int ScriptInterpreter::SunPath(const Command& c) {
  const SunPathWindow& w = sunPathWindow;
  olx::app::CommandDispatcher& d = program_.Dispatcher();
  const std::string_view v = c.verb;
  if (MatchesWord(v, "sho", 3)) {
    if (ParseFlag(c.args, 1) > 0) {
      if (!d.IsBound(cmd::kSunPathDiagram)) return NotAvailable(c.text);
      d.DoCommand(cmd::kSunPathDiagram, 0);
    } else if (w.visible && w.visible() && w.close) {
      w.close();
    }
    return 1;
  }
  if (MatchesWord(v, "mou", 3)) {
    if (!w.mouse || !w.visible || !w.visible()) return 0;
    const int action = LookupKeyword(c.args, words::kMouseActions);
    int point[2] = {0, 0};
    ReadInts(NextWord(c.args), point, 2);
    return w.mouse(action, point[0], point[1]);
  }
  if (MatchesWord(v, "red", 3)) {
    if (!w.redraw) return NotAvailable(c.text);
    w.redraw();
    return 1;
  }
  if (MatchesWord(v, "save", 4)) {
    if (TrimBlanks(c.args).empty()) return 0;
    const std::string_view four = v.substr(4, 4);
    if (MatchesWord(four, ".sha", 4) || MatchesWord(four, ".htb", 4)) {
      const auto& write = MatchesWord(four, ".sha", 4) ? w.writeShadingData : w.writeHtb2Mask;
      if (!write) return NotAvailable(c.text);
      std::string path(TrimBlanks(c.args));
      SetFileExtension(path, "txt", 0);
      return write(path) ? 1 : -1;
    }
    Draw2DClass* drawing = w.drawing ? w.drawing() : nullptr;
    if (!drawing) return NotAvailable(c.text);
    const PictureKind kind = PictureOf(v.substr(4));
    return SavePictureAt(PicturePath(c.args, kind),
                         [&](const QString& file) { return drawing->SaveImage(file, kind.kind); })
               ? 1
               : -1;
  }
  Draw2DClass* drawing = w.drawing ? w.drawing() : nullptr;
  if (MatchesWord(v, "copy", 4)) {
    if (!drawing) return NotAvailable(c.text);
    return drawing->SaveImage("ORIELUX - SunPath", CopyKindOf(v.substr(4))) ? 1 : -1;
  }
  const int code = LookupKeyword(FirstWord(v), words::kViewKeys);
  if (code == -1) return 0;
  if (!drawing) return NotAvailable(c.text);
  drawing->ViewKey(code, ReadWhole(c.args, 0));
  return 1;
}

int ScriptInterpreter::Graph(const Command& c) {
  const GraphWindow& w = graphWindow;
  const std::string_view v = c.verb;
  Draw3DClass* drawing = w.drawing ? w.drawing() : nullptr;
  if (MatchesWord(v, "red", 3)) {
    if (!w.redraw) return NotAvailable(c.text);
    w.redraw();
    return 1;
  }
  if (MatchesWord(v, "sho", 3)) {
    if (ParseFlag(c.args, 1) > 0) {
      if (!w.show) return NotAvailable(c.text);
      w.show();
    } else if (w.visible && w.visible() && w.close) {
      w.close();
    }
    return 1;
  }
  if (MatchesWord(v, "mou", 3)) {
    if (!w.mouse || !w.visible || !w.visible()) return 0;
    const int action = LookupKeyword(c.args, words::kMouseActions);
    int point[2] = {0, 0};
    ReadInts(NextWord(c.args), point, 2);
    return w.mouse(action, point[0], point[1]);
  }
  if (MatchesWord(v, "save", 4)) {
    if (TrimBlanks(c.args).size() < 2) return 0;
    if (MatchesWord(v.substr(4), ".res", 4)) {
      if (!w.writeResults) return NotAvailable(c.text);
      return w.writeResults(ForcedExtension(c.args, "csv")) ? 1 : -1;
    }
    if (!drawing) return NotAvailable(c.text);
    const PictureKind kind = PictureOf(v.substr(4));
    return SavePictureAt(PicturePath(c.args, kind),
                         [&](const QString& file) { return SaveImage(*drawing, file, kind.kind); })
               ? 1
               : -1;
  }
  if (MatchesWord(v, "copy", 4)) {
    if (!drawing) return NotAvailable(c.text);
    return SaveImage(*drawing, "ORIELUX - Results", CopyKindOf(v.substr(4))) ? 1 : -1;
  }
  // The view keys navigate the results graph itself.
  const int code = LookupKeyword(FirstWord(v), words::kViewKeys);
  if (code == -1) return 0;
  if (!drawing) return NotAvailable(c.text);
  drawing->ViewKey(code, ReadWhole(c.args, 0));
  if (w.redraw) w.redraw();
  return 1;
}

}  // namespace olx::scripting
