// The Radiance scene reader. It reads the scene as Radiance itself does: a
// primitive is its modifier, type and identifier followed by three counted
// argument lists (strings, integers, reals), all plain words separated by
// any white space, so several primitives may share a line and one may run
// over many; '#' starts a comment wherever a primitive may start; '!' starts
// a command line whose output is scene text. Polygons, spheres, cylinders
// and cones become model objects and plastic, metal, trans and glass
// materials elements (metres to millimetres), objects whose modifier is an
// alias taking the aliased material; every other type Radiance
// knows is passed over by its counts, and a type it does not know makes the
// file refused, as oconv refuses it. Command lines run through the vetted
// Radiance programs (radiance_scene_commands.h) when the program knows the
// Radiance folder; otherwise, or when a line asks for more than those
// programs, they are named as not run. All the runs of one scene together
// are bounded in number, output and time (SceneCommandLimits), Esc is heard
// between them, and a line naming a pipe or a device never runs. A damaged
// file (cut short, a word where a number belongs, a command line never
// ended) is refused whole.
#include <algorithm>
#include <cctype>
#include <chrono>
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
// One run's own limits, below those of the whole scene.
constexpr double kSecondsPerRun = 120;
constexpr size_t kBytesPerRun = size_t(256) << 20;
constexpr size_t kNamedNotRun = 10;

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
        // A file of command lines alone still hears Esc.
        if ((++count & 63) == 0 && io_.Feedback() && io_.Feedback()->Cancelled()) return kStopped;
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
    if (kind == Kind::kAlias) {
      if (!in.Word(w)) return CutShort(p, where);
      Alias(p.id, w);
      return kOk;
    }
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

  // "mod alias new old": new names old's material from here on, an alias of
  // an alias the material at its end (as Radiance resolves it when it reads
  // the line). A later definition of the name is a material of its own.
  void Alias(const std::string& name, const std::string& target) { aliases_[name] = Material(target); }
  std::string Material(const std::string& modifier) const {
    const auto it = aliases_.find(modifier);
    return it == aliases_.end() ? modifier : it->second;
  }

  void Import(const Primitive& p, Kind kind) {
    const std::vector<double>& r = p.reals;
    if (kind == Kind::kColour || kind == Kind::kGlass || (kind == Kind::kOther && p.type != "source"))
      aliases_.erase(p.id);
    const std::string material = Material(p.modifier);
    auto node = [&](size_t k) {
      io_.AddNode(float(r[k] * 1000.0), float(r[k + 1] * 1000.0), float(r[k + 2] * 1000.0), 0.0f);
    };
    switch (kind) {
      case Kind::kPolygon:
        if (r.size() % 3 != 0 || r.size() < 9) {
          ++badPolygons_;
          return;
        }
        if (!io_.StartObject(kWall, kObjSurface | kObjClosed, material.c_str())) return;
        for (size_t k = 0; k < r.size(); k += 3) node(k);
        Made();
        return;
      case Kind::kSphere:
        if (r.size() < 3) {
          ++leftOut_[p.type];
          return;
        }
        if (!io_.StartObject(kPointType, kObjPoint, material.c_str())) return;
        node(0);
        Made();
        return;
      case Kind::kCone:
      case Kind::kCylinder:
        if (r.size() < 6) {
          ++leftOut_[p.type];
          return;
        }
        if (!io_.StartObject(kLineType, 0, material.c_str())) return;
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

  // A line left unrun: only the first few are kept to be named, the rest
  // counted (a file may hold millions).
  void NotRun(const std::string& what) {
    if (notRunCount_++ < kNamedNotRun) notRun_.push_back(what);
  }

  static std::string Bytes(size_t n) {
    return n >= (size_t(1) << 20) ? std::to_string(n >> 20) + " MB" : std::to_string(n >> 10) + " KB";
  }
  static std::string Seconds(int n) { return std::to_string(n) + (n == 1 ? " second" : " seconds"); }

  Result OverLimit(const std::string& what, const std::string& at, const std::string& shown) {
    io_.ShowImportMessage("The command lines of the Radiance scene " + what + " (stopped at the command at " + at +
                          ", " + shown + ").\n\nNothing was imported.\n\n" + path_);
    return kFailed;
  }

  Result Command(const std::string& text, bool tooLong, long line, int depth, const std::string& where) {
    const std::string shown = "!" + Cut(text);
    const std::string at = "line " + std::to_string(line) + where;
    if (tooLong) {
      NotRun(at + ": " + shown + " (longer than " + std::to_string(kMaxCommandLine) + " characters)");
      return kOk;
    }
    const olx::exchange::RadianceCommand command = olx::exchange::ParseRadianceCommand(text, radiance_);
    if (command.unterminated) return Fail("a quote in the command line \"" + shown + "\" is never closed", line, where);
    if (radiance_.empty()) {
      NotRun(at + ": " + shown);
      noRadiance_ = true;
      return kOk;
    }
    if (!command.refused.empty()) {
      NotRun(at + ": " + shown + " (" + command.refused + ")");
      return kOk;
    }
    if (depth >= kMaxCommandDepth) {
      NotRun(at + ": " + shown + " (commands inside commands go deeper than " + std::to_string(kMaxCommandDepth) +
             ")");
      return kOk;
    }
    if (const std::string why = olx::exchange::SpecialFileArgument(command, folder_); !why.empty()) {
      NotRun(at + ": " + shown + " (" + why + ")");
      return kOk;
    }
    // What every run of the scene may cost together.
    const olx::exchange::RadianceSceneLimits& limits = olx::exchange::SceneCommandLimits();
    if (io_.Feedback() && io_.Feedback()->Cancelled()) return kStopped;
    if (runs_ >= limits.runs)
      return OverLimit("start more than " + std::to_string(limits.runs) + " runs of Radiance's programs", at, shown);
    const auto now = std::chrono::steady_clock::now();
    if (runs_ == 0) firstRun_ = now;
    const double left = limits.seconds - std::chrono::duration<double>(now - firstRun_).count();
    if (left <= 0) return OverLimit("run for more than " + Seconds(limits.seconds) + " in all", at, shown);
    const size_t bytesLeft = limits.totalBytes - std::min(limits.totalBytes, bytes_);
    ++runs_;
    const double perRun = std::min(kSecondsPerRun, left);
    const size_t bytesPerRun = std::min(kBytesPerRun, bytesLeft);
    const olx::exchange::RadianceCommandOutput out =
        olx::exchange::RunRadianceCommand(command, radiance_, folder_, io_.Feedback(), perRun, bytesPerRun);
    if (out.cancelled) return kStopped;
    if (out.tooLong && perRun < kSecondsPerRun)
      return OverLimit("run for more than " + Seconds(limits.seconds) + " in all", at, shown);
    if (out.tooMuch && bytesPerRun < kBytesPerRun)
      return OverLimit("write more than " + Bytes(limits.totalBytes) + " in all", at, shown);
    if (!out.ok) {
      io_.ShowImportMessage("The command at " + at + " of the Radiance scene, " + shown + ", " + out.error +
                            ".\n\nNothing was imported.\n\n" + path_);
      return kFailed;
    }
    bytes_ += out.output.size();
    SceneText output(out.output);
    return ReadText(output, depth + 1, " of the output of the command at " + at);
  }

  // 1 when something was read; a note of what was left out.
  int Finish() {
    std::string notes;
    if (notRunCount_ > 0) {
      notes += "\n\n" + std::to_string(notRunCount_) +
               (notRunCount_ == 1 ? " command line was" : " command lines were") + " not run";
      if (noRadiance_)
        notes += " (the program does not know where Radiance is: its folder is asked for when an export first "
                 "runs Radiance)";
      notes += ":";
      for (const std::string& named : notRun_) notes += "\n" + named;
      if (notRunCount_ > notRun_.size()) notes += "\n... and " + std::to_string(notRunCount_ - notRun_.size()) + " more.";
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
  std::map<std::string, std::string> aliases_;  // alias name: the material it stands for
  std::vector<std::string> notRun_;  // the first kNamedNotRun
  size_t notRunCount_ = 0;
  bool noRadiance_ = false;
  int runs_ = 0;
  size_t bytes_ = 0;
  std::chrono::steady_clock::time_point firstRun_;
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
  std::string zone = path;
  StripPath(zone);
  // After the zone: adding it redraws the view, which puts "Idle" back.
  if (m.AddZone(zone) < 0) return 0;
  m.ShowStatus("Reading File", "Please wait...");
  io.currentObject = -1;
  SceneReader reader(io, path);
  const int result = reader.Read(f);
  io.FinishCurrentObject();
  return result;
}
