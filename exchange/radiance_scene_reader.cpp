// The Radiance scene reader. It reads the scene as Radiance itself does: a
// primitive is its modifier, type and identifier followed by three counted
// argument lists (strings, integers, reals), all plain words separated by
// any white space, so several primitives may share a line and one may run
// over many; '#' starts a comment wherever a primitive may start; '!' starts
// a command line whose output is scene text. Polygons, spheres, cylinders
// and cones become model objects and plastic, metal, trans and glass
// materials elements (metres to millimetres); every other type Radiance
// knows is passed over by its counts, and a type it does not know makes the
// file refused, as oconv refuses it. Command lines run through the vetted
// Radiance programs (radiance_scene_commands.h) when the program knows the
// Radiance folder; otherwise, or when a line asks for more than those
// programs, they are named as not run. A damaged file (cut short, a word
// where a number belongs, a command line never ended) is refused whole.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/text_stream.h"
#include "common/text_compare.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/radiance_scene_commands.h"
#include "exchange/text_geometry_readers.h"
#include "model/model3d.h"

namespace {

// Scene files are text; a larger one is not a scene.
constexpr std::uintmax_t kMaxSceneBytes = std::uintmax_t(2) << 30;
constexpr size_t kMaxWord = 4096;
constexpr size_t kMaxCommandLine = 8192;
// Commands in the output of commands (xform writes those of the files it
// reads as lines of its own).
constexpr int kMaxCommandDepth = 4;

enum class Kind { kOther, kAlias, kPolygon, kSphere, kCone, kCylinder, kColour, kGlass, kLeftOut };

struct TypeEntry {
  const char* name;
  Kind kind;
};

// Every primitive type Radiance knows.
constexpr TypeEntry kTypes[] = {
    {"polygon", Kind::kPolygon},   {"sphere", Kind::kSphere},       {"bubble", Kind::kSphere},
    {"cone", Kind::kCone},         {"cup", Kind::kCone},            {"cylinder", Kind::kCylinder},
    {"tube", Kind::kCylinder},     {"ring", Kind::kLeftOut},        {"instance", Kind::kLeftOut},
    {"mesh", Kind::kLeftOut},      {"source", Kind::kOther},        {"alias", Kind::kAlias},
    {"plastic", Kind::kColour},    {"metal", Kind::kColour},        {"trans", Kind::kColour},
    {"mirror", Kind::kColour},     {"plastic2", Kind::kColour},     {"metal2", Kind::kColour},
    {"trans2", Kind::kColour},     {"glass", Kind::kGlass},         {"dielectric", Kind::kOther},
    {"interface", Kind::kOther},   {"plasfunc", Kind::kOther},      {"metfunc", Kind::kOther},
    {"transfunc", Kind::kOther},   {"BRTDfunc", Kind::kOther},      {"BSDF", Kind::kOther},
    {"aBSDF", Kind::kOther},       {"WGMDfunc", Kind::kOther},      {"plasdata", Kind::kOther},
    {"metdata", Kind::kOther},     {"transdata", Kind::kOther},     {"glow", Kind::kOther},
    {"light", Kind::kOther},       {"illum", Kind::kOther},         {"spotlight", Kind::kOther},
    {"mist", Kind::kOther},        {"antimatter", Kind::kOther},    {"prism1", Kind::kOther},
    {"prism2", Kind::kOther},      {"ashik2", Kind::kOther},        {"texfunc", Kind::kOther},
    {"texdata", Kind::kOther},     {"brightfunc", Kind::kOther},    {"brightdata", Kind::kOther},
    {"brighttext", Kind::kOther},  {"colorfunc", Kind::kOther},     {"colordata", Kind::kOther},
    {"colortext", Kind::kOther},   {"colorpict", Kind::kOther},     {"mixfunc", Kind::kOther},
    {"mixdata", Kind::kOther},     {"mixtext", Kind::kOther},       {"mixpict", Kind::kOther},
    {"spectrum", Kind::kOther},    {"specfile", Kind::kOther},      {"specfunc", Kind::kOther},
    {"specdata", Kind::kOther},    {"specpict", Kind::kOther},
};

bool FindType(const std::string& word, Kind& kind) {
  for (const TypeEntry& t : kTypes)
    if (EqualsIgnoringCase(word, t.name)) {
      kind = t.kind;
      return true;
    }
  return false;
}

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A whole word as Radiance's integer: an optional sign and digits.
bool WordInteger(const std::string& w, long& value) {
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  if (i >= w.size()) return false;
  for (size_t k = i; k < w.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(w[k]))) return false;
  errno = 0;
  const long v = std::strtol(w.c_str(), nullptr, 10);
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  value = v;
  return true;
}

// A whole word as Radiance's real: sign, digits with one point, exponent.
bool WordReal(const std::string& w, double& value) {
  size_t i = 0;
  const size_t n = w.size();
  if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
  if (i < n && w[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != n) return false;
  value = std::strtod(w.c_str(), nullptr);  // beyond a double: endless, left out later
  return true;
}

// The characters of a scene (the file, or a command's output), counting lines.
class SceneText {
 public:
  explicit SceneText(std::FILE* f) : f_(f) {}
  explicit SceneText(const std::string& text) : text_(&text) {}

  int Get() {
    int c;
    if (f_) c = getc_unlocked(f_);
    else c = pos_ < text_->size() ? static_cast<unsigned char>((*text_)[pos_++]) : EOF;
    if (c == '\n') ++line_;
    return c;
  }
  void Unget(int c) {
    if (c == EOF) return;
    if (c == '\n') --line_;
    if (f_) ungetc(c, f_);
    else --pos_;
  }
  long Line() const { return line_; }

  // The next word as Radiance reads it: quotes join blanks into a word and
  // are dropped. false at the end of the text.
  bool Word(std::string& w) {
    w.clear();
    int c;
    do c = Get();
    while (IsSpace(c));
    if (c == EOF) return false;
    int quote = 0;
    while (c != EOF) {
      if (c == quote) {
        quote = 0;
      } else if (!quote && (c == '"' || c == '\'')) {
        quote = c;
      } else {
        if (!quote && IsSpace(c)) {
          Unget(c);
          break;
        }
        if (w.size() < kMaxWord) w.push_back(char(c));
      }
      c = Get();
    }
    return true;
  }
  void SkipLine() {
    int c;
    do c = Get();
    while (c != EOF && c != '\n');
  }
  // A command line after its '!': up to a line end that no backslash
  // continues. false when the text ends on a backslash (never ended).
  bool CommandLine(std::string& out, bool& tooLong) {
    out.clear();
    tooLong = false;
    int c;
    while ((c = Get()) != EOF) {
      if (c == '\r') continue;
      if (c == '\n' && (out.empty() || out.back() != '\\')) return true;
      if (out.size() < kMaxCommandLine) out.push_back(char(c));
      else tooLong = true;
    }
    return out.empty() || out.back() != '\\';
  }

 private:
  std::FILE* f_ = nullptr;
  const std::string* text_ = nullptr;
  size_t pos_ = 0;
  long line_ = 1;
};

struct Primitive {
  std::string modifier, type, id;
  std::vector<double> reals;
  long line = 0;
};

class SceneReader {
 public:
  SceneReader(ImportExportClass& io, std::string path) : io_(io), path_(std::move(path)) {
    folder_ = path_;
    GetFileDirectory(folder_, 0);
    if (folder_.empty()) folder_ = ".";
  }

  int Read(std::FILE* f) {
    radiance_ = olx::exchange::ConfiguredRadianceFolder();
    SceneText in(f);
    const Result r = ReadText(in, 0, "");
    if (r == kFailed) return 0;
    return Finish();
  }

 private:
  enum Result { kOk, kFailed, kStopped };

  Result Fail(const std::string& what, long line, const std::string& where) {
    io_.ShowImportMessage("The Radiance scene cannot be read: " + what + " (line " + std::to_string(line) + where +
                          ").  Nothing was imported.\n\n" + path_);
    return kFailed;
  }

  Result ReadText(SceneText& in, int depth, const std::string& where) {
    int c;
    long count = 0;
    while ((c = in.Get()) != EOF) {
      if (IsSpace(c)) continue;
      if (c == '#' || c == ';') {
        in.SkipLine();
        continue;
      }
      if (c == '/') {
        const int next = in.Get();
        if (next == '/') {
          in.SkipLine();
          continue;
        }
        in.Unget(next);
      }
      if (c == '!') {
        const long line = in.Line();
        std::string text;
        bool tooLong = false;
        if (!in.CommandLine(text, tooLong))
          return Fail("the command line \"!" + Cut(text) + "\" is never ended (the file ends on its backslash)",
                      line, where);
        const Result r = Command(text, tooLong, line, depth, where);
        if (r != kOk) return r;
        continue;
      }
      in.Unget(c);
      Primitive p;
      const Result r = ReadPrimitive(in, p, where);
      if (r != kOk) return r;
      if ((++count & 63) == 0 && io_.Feedback() && io_.Feedback()->Cancelled()) return kStopped;
    }
    return kOk;
  }

  Result ReadPrimitive(SceneText& in, Primitive& p, const std::string& where) {
    p.line = in.Line();
    in.Word(p.modifier);
    if (!in.Word(p.type)) return CutShort(p, where);
    Kind kind;
    if (!FindType(p.type, kind))
      return Fail("\"" + Cut(p.type) + "\" after the modifier \"" + Cut(p.modifier) +
                      "\" is not a type of Radiance primitive",
                  p.line, where);
    if (!in.Word(p.id)) return CutShort(p, where);
    std::string w;
    if (kind == Kind::kAlias) return in.Word(w) ? kOk : CutShort(p, where);
    long n = 0;
    // The string arguments, the integer ones (Radiance takes none) and the
    // reals, each list after its count.
    if (!in.Word(w)) return CutShort(p, where);
    if (!WordInteger(w, n) || n < 0) return BadArguments(p, w, in.Line(), where);
    for (long i = 0; i < n; ++i)
      if (!in.Word(w)) return CutShort(p, where);
    if (!in.Word(w)) return CutShort(p, where);
    if (!WordInteger(w, n) || n != 0) return BadArguments(p, w, in.Line(), where);
    if (!in.Word(w)) return CutShort(p, where);
    if (!WordInteger(w, n) || n < 0) return BadArguments(p, w, in.Line(), where);
    for (long i = 0; i < n; ++i) {
      if (!in.Word(w)) return CutShort(p, where);
      double v = 0.0;
      if (!WordReal(w, v)) return BadArguments(p, w, in.Line(), where);
      p.reals.push_back(v);
    }
    Import(p, kind);
    return kOk;
  }

  Result CutShort(const Primitive& p, const std::string& where) {
    return Fail("it ends inside the primitive \"" + Name(p) + "\" (the file has been cut short)", p.line, where);
  }
  Result BadArguments(const Primitive& p, const std::string& word, long line, const std::string& where) {
    return Fail("\"" + Cut(word) + "\" stands where the primitive \"" + Name(p) + "\" of line " +
                    std::to_string(p.line) + " needs a count or a number",
                line, where);
  }
  static std::string Name(const Primitive& p) {
    return Cut(p.modifier) + " " + Cut(p.type) + (p.id.empty() ? "" : " " + Cut(p.id));
  }
  static std::string Cut(const std::string& text) { return text.size() > 60 ? text.substr(0, 60) + "..." : text; }

  void Import(const Primitive& p, Kind kind) {
    const std::vector<double>& r = p.reals;
    auto node = [&](size_t k) {
      io_.AddNode(float(r[k] * 1000.0), float(r[k + 1] * 1000.0), float(r[k + 2] * 1000.0), 0.0f);
    };
    switch (kind) {
      case Kind::kPolygon:
        if (r.size() % 3 != 0 || r.size() < 9) {
          ++badPolygons_;
          return;
        }
        if (!io_.StartObject(kWall, kObjSurface | kObjClosed, p.modifier.c_str())) return;
        for (size_t k = 0; k < r.size(); k += 3) node(k);
        Made();
        return;
      case Kind::kSphere:
        if (r.size() < 3) {
          ++leftOut_[p.type];
          return;
        }
        if (!io_.StartObject(kPointType, kObjPoint, p.modifier.c_str())) return;
        node(0);
        Made();
        return;
      case Kind::kCone:
      case Kind::kCylinder:
        if (r.size() < 6) {
          ++leftOut_[p.type];
          return;
        }
        if (!io_.StartObject(kLineType, 0, p.modifier.c_str())) return;
        node(0);
        node(3);
        Made();
        return;
      case Kind::kColour: {
        float s[6] = {};
        for (size_t k = 0; k < 6 && k < r.size(); ++k) s[k] = float(r[k]);
        io_.AddElementFromColour(p.id.c_str(), s[0], s[1], s[2], s[4], s[3], s[5]);
        return;
      }
      case Kind::kGlass: {
        float s[3] = {};
        for (size_t k = 0; k < 3 && k < r.size(); ++k) s[k] = float(r[k]);
        io_.AddElementFromColour(p.id.c_str(), s[0], s[1], s[2], 0.0f, 0.2f, 0.88f);
        return;
      }
      case Kind::kLeftOut:
        ++leftOut_[p.type];
        return;
      case Kind::kOther:
      case Kind::kAlias:
        return;
    }
  }

  void Made() {
    if (io_.FinishCurrentObject()) ++made_;
  }

  Result Command(const std::string& text, bool tooLong, long line, int depth, const std::string& where) {
    const std::string shown = "!" + Cut(text);
    const std::string at = "line " + std::to_string(line) + where;
    if (tooLong) {
      notRun_.push_back(at + ": " + shown + " (longer than " + std::to_string(kMaxCommandLine) + " characters)");
      return kOk;
    }
    const olx::exchange::RadianceCommand command = olx::exchange::ParseRadianceCommand(text, radiance_);
    if (command.unterminated) return Fail("a quote in the command line \"" + shown + "\" is never closed", line, where);
    if (radiance_.empty()) {
      notRun_.push_back(at + ": " + shown);
      noRadiance_ = true;
      return kOk;
    }
    if (!command.refused.empty()) {
      notRun_.push_back(at + ": " + shown + " (" + command.refused + ")");
      return kOk;
    }
    if (depth >= kMaxCommandDepth) {
      notRun_.push_back(at + ": " + shown + " (commands inside commands go deeper than " +
                        std::to_string(kMaxCommandDepth) + ")");
      return kOk;
    }
    const olx::exchange::RadianceCommandOutput out =
        olx::exchange::RunRadianceCommand(command, radiance_, folder_, io_.Feedback());
    if (out.cancelled) return kStopped;
    if (!out.ok) {
      io_.ShowImportMessage("The command at " + at + " of the Radiance scene, " + shown + ", " + out.error +
                            ".\n\nNothing was imported.\n\n" + path_);
      return kFailed;
    }
    SceneText output(out.output);
    return ReadText(output, depth + 1, " of the output of the command at " + at);
  }

  // 1 when something was read; a note of what was left out.
  int Finish() {
    std::string notes;
    if (!notRun_.empty()) {
      notes += "\n\n" + std::to_string(notRun_.size()) +
               (notRun_.size() == 1 ? " command line was" : " command lines were") + " not run";
      if (noRadiance_)
        notes += " (the program does not know where Radiance is: its folder is asked for when an export first "
                 "runs Radiance)";
      notes += ":";
      for (size_t i = 0; i < notRun_.size() && i < 10; ++i) notes += "\n" + notRun_[i];
      if (notRun_.size() > 10) notes += "\n... and " + std::to_string(notRun_.size() - 10) + " more.";
    }
    if (badPolygons_)
      notes += "\n\n" + std::to_string(badPolygons_) +
               (badPolygons_ == 1 ? " polygon was" : " polygons were") +
               " left out: fewer than three vertices, or a count of numbers that is not a multiple of 3.";
    for (const auto& [type, n] : leftOut_)
      notes += "\n\n" + std::to_string(n) + " " + type + (n == 1 ? " was" : "s were") + " left out" +
               (type == "ring" || type == "instance" || type == "mesh" ? " (not read as model geometry)."
                                                                         : " (too few numbers).");
    if (made_ == 0 && !notes.empty()) {
      io_.ShowImportMessage("No objects were found in the Radiance scene file." + notes + "\n\n" + path_);
      return 0;
    }
    if (!notes.empty()) io_.ShowImportMessage("The Radiance scene was imported." + notes + "\n\n" + path_);
    return 1;
  }

  ImportExportClass& io_;
  std::string path_, folder_, radiance_;
  int made_ = 0;
  int badPolygons_ = 0;
  std::map<std::string, int> leftOut_;
  std::vector<std::string> notRun_;
  bool noRadiance_ = false;
};

}  // namespace

int ReadRadianceSceneFile(ImportExportClass& io, const std::string& path) {
  CNumericLocale cLocale;
  std::string why;
  std::FILE* f = OpenUserFile(path, kMaxSceneBytes, &why);
  if (!f) {
    io.ShowImportMessage(why.empty() ? "Cannot open the file.\n\n" + path : UserFileMessage(path, why));
    return 0;
  }
  struct Close {
    ImportExportClass& io;
    std::FILE* f;
    ~Close() {
      std::fclose(f);
      io.file = nullptr;
    }
  } close{io, f};
  io.file = f;
  io.fileLength = GetOpenFileLength(f);
  Model3DClass& m = *io.Model();
  m.ShowStatus("Reading File", "Please wait...");
  std::string zone = path;
  StripPath(zone);
  if (m.AddZone(zone) < 0) return 0;
  io.currentObject = -1;
  SceneReader reader(io, path);
  const int result = reader.Read(f);
  io.FinishCurrentObject();
  return result;
}
