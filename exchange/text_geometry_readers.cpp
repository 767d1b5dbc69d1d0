#include "exchange/text_geometry_readers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"
#include "common/text_stream.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "model/model3d.h"

namespace {

// Lines keep at most this many characters; the rest of a longer line is
// passed over.
constexpr size_t kLineLength = 259;

// An open input file of a reader, line by line and word by word.
class TextInput {
 public:
  TextInput(ImportExportClass& io, const std::string& path) : io_(io), path_(path) {
    const std::string problem = UserFileMessage(path);
    if (!problem.empty()) {
      io.ShowImportMessage(problem);
      return;
    }
    f_ = std::fopen(path.c_str(), "rb");
    if (!f_) {
      io.ShowImportMessage("Cannot open the file.\n\n" + path);
      return;
    }
    io.file = f_;
    io.fileLength = GetOpenFileLength(f_);
  }
  ~TextInput() {
    if (f_) std::fclose(f_);
    io_.file = nullptr;
  }
  bool Open() const { return f_ != nullptr; }
  std::FILE* File() const { return f_; }
  long Line() const { return line_; }

  // The next line (CR dropped): false at the end of the file.
  bool ReadLine(std::string& out) {
    out.clear();
    int c = getc_unlocked(f_);
    if (c == EOF) return false;
    ++line_;
    while (c != EOF && c != '\n') {
      if (out.size() < kLineLength) out.push_back(char(c));
      c = getc_unlocked(f_);
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
  }
  // Esc, polled between lines.
  bool Cancelled() const { return io_.Feedback() && io_.Feedback()->Cancelled(); }

 private:
  ImportExportClass& io_;
  std::string path_;
  std::FILE* f_ = nullptr;
  long line_ = 0;
};

// The zone every object of the file goes into.
bool AddFileZone(ImportExportClass& io, const std::string& path) {
  std::string name = path;
  StripPath(name);
  return io.Model()->AddZone(name) >= 0;
}

std::vector<std::string> Words(const std::string& line, size_t most) {
  std::vector<std::string> words;
  size_t i = 0;
  while (words.size() < most) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The leading numbers of a text (as many as there are, up to `most`).
int Numbers(const char* text, float* out, int most) {
  int n = 0;
  while (n < most) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text) break;
    out[n++] = v;
    text = end;
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// ASCII STL.

namespace {

// A binary STL file may begin with "solid" too: it is told by its size
// (an 84-byte header with the count, 50 bytes a triangle) or by bytes no
// text holds.
bool IsBinaryStl(std::FILE* f) {
  unsigned char head[512];
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::rewind(f);
  for (size_t i = 0; i < n; ++i)
    if (head[i] == 0 || head[i] >= 0x80 || (head[i] < 0x20 && !std::isspace(head[i]))) return true;
  const long length = GetOpenFileLength(f);
  if (n >= 84) {
    uint32_t count;
    std::memcpy(&count, head + 80, 4);
    if (length == 84 + 50 * long(count)) return true;
  }
  return false;
}

}  // namespace

int ReadSTLFile(ImportExportClass& io, const std::string& path) {
  CNumericLocale cLocale;
  TextInput in(io, path);
  if (!in.Open()) return 0;
  Model3DClass& m = *io.Model();
  if (IsBinaryStl(in.File())) {
    io.ShowImportMessage("This is a binary STL file: only ASCII STL files can be read.  Save the model as an "
                         "ASCII STL file and import that.\n\n" + path);
    return 0;
  }
  m.ShowStatus("Reading File", "Please wait...");
  if (!AddFileZone(io, path)) return 0;
  io.currentObject = -1;
  std::string line;
  int head = -1;
  bool inSolid = false, inFacet = false, escaped = false;
  auto damaged = [&](const std::string& what) {
    io.ShowImportMessage("The STL file is damaged at line " + std::to_string(in.Line()) + ": " + what +
                         ".  Nothing was imported.\n\n" + path);
    return 0;
  };
  while (in.ReadLine(line)) {
    const std::vector<std::string> w = Words(line, 1);
    if (w.empty()) continue;
    const std::string& word = w[0];
    if (word == "solid") {
      if (inSolid) return damaged("a solid starts inside another");
      inSolid = true;
      head = -1;
    } else if (word == "facet") {
      if (!inSolid || inFacet) return damaged("a facet outside a solid");
      inFacet = true;
      if (!io.StartObject(kWall, kObjSurface | kObjClosed, nullptr)) continue;
      if (head < 0) head = io.currentObject;
      m.SetObjectGroup(io.currentObject, head);
    } else if (word == "vertex") {
      if (!inFacet) return damaged("a vertex outside a facet");
      float p[3];
      const size_t at = line.find("vertex") + 6;
      if (Numbers(line.c_str() + at, p, 3) != 3) return damaged("a vertex without three coordinates");
      const float s = io.ImportScale();
      io.AddNode(p[0] * s, p[1] * s, p[2] * s, 0.0f);
    } else if (word == "endfacet") {
      if (!inFacet) return damaged("an endfacet without its facet");
      inFacet = false;
      const int object = io.currentObject;
      if (m.IsValidObject(object) && m.GetObjectNodeCount(object) == 0) {
        m.DeleteObject(object);
        io.currentObject = -1;
        if (head == object) head = -1;
      } else {
        io.FinishCurrentObject();
      }
      if (in.Cancelled()) {
        escaped = true;
        break;
      }
    } else if (word == "endsolid") {
      if (inFacet) return damaged("a solid ends inside a facet");
      inSolid = false;
    }
  }
  if (!escaped && (inSolid || inFacet)) return damaged("the file ends inside a solid (it has been cut short)");
  io.FinishCurrentObject();
  return 1;
}

// ---------------------------------------------------------------------------
// Segment files.

int ReadSegmentFile(ImportExportClass& io, const std::string& path) {
  CNumericLocale cLocale;
  TextInput in(io, path);
  if (!in.Open()) return 0;
  Model3DClass& m = *io.Model();
  m.ShowStatus("Reading File", "Please wait...");
  if (!AddFileZone(io, path)) return 0;
  io.currentObject = -1;
  std::string line;
  while (in.ReadLine(line)) {
    if (in.Cancelled()) break;
    const std::vector<std::string> w = Words(line, 6);
    if (w.empty() || w[0] != "segment") continue;
    const long count = w.size() > 5 ? std::strtol(w[5].c_str(), nullptr, 10) : 0;
    if (!io.StartObject(kLineType, 0, nullptr)) continue;
    float x = 0.0f, y = 0.0f;
    for (long i = 0; i < count; ++i) {
      if (!in.ReadLine(line)) {
        io.ShowImportMessage("The segment file ends inside a segment (it has been cut short).  Nothing was "
                             "imported.\n\n" + path);
        return 0;
      }
      float p[2];
      if (Numbers(line.c_str(), p, 2) == 2) {
        y = p[0];
        x = p[1];
      }
      io.AddNode(x, y, 0.0f, 0.0f);
    }
    io.FinishCurrentObject();
  }
  io.FinishCurrentObject();
  return 1;
}

// ---------------------------------------------------------------------------
// HP-GL.

int ClassifyTokenChar(int c) {
  if (std::isalpha(c)) return 3;
  if (std::isdigit(c) || c == '-' || c == '.') return 2;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';' || c == ',') return 1;
  return 0;
}

int ReadHPGLFile(ImportExportClass& io, const std::string& path) {
  CNumericLocale cLocale;
  TextInput in(io, path);
  if (!in.Open()) return 0;
  Model3DClass& m = *io.Model();
  m.ShowStatus("Reading File", "Please wait...");
  if (!AddFileZone(io, path)) return 0;
  io.currentObject = -1;
  const float s = io.ImportScale();
  int penState = -1;
  bool relative = false, started = false;
  int coordIndex = 0;
  float x = 0.0f, y = 0.0f, lastX = 0.0f, lastY = 0.0f;
  auto finish = [&] {
    const int object = io.currentObject;
    if (!m.IsValidObject(object)) return;
    if (m.GetObjectNodeCount(object) == 0) {
      m.DeleteObject(object);
      io.currentObject = -1;
    } else {
      io.FinishCurrentObject();
    }
  };
  auto complete = [&](const std::string& token, int cls) {
    if (cls == 2) {
      if (penState < 0) return;
      const float v = std::strtof(token.c_str(), nullptr) * s;
      if (coordIndex == 0) {
        x = v + (relative ? lastX : 0.0f);
        coordIndex = 1;
        return;
      }
      y = v + (relative ? lastY : 0.0f);
      if (penState == 1) io.AddNode(x, y, 0.0f, 0.0f);
      lastX = x;
      lastY = y;
      started = true;
      coordIndex = 0;
    } else if (cls == 3) {
      auto is = [&](const char* word) { return EqualsIgnoringCase(token, word); };
      if (is("PU") || is("PUPA") || is("PUPR")) {
        finish();
        penState = 0;
        started = false;
      } else if (is("PD") || is("PDPA") || is("PDPR")) {
        finish();
        if (io.StartObject(kLineType, 0, nullptr) && started) io.AddNode(lastX, lastY, 0.0f, 0.0f);
        penState = 1;
      } else if (is("PA")) {
        if (penState < 0) penState = 0;
        relative = false;
      } else if (is("PR")) {
        if (penState < 0) penState = 0;
        relative = true;
      } else {
        relative = false;
        penState = -1;
      }
      coordIndex = 0;
    }
  };
  std::string token;
  int tokenClass = 0;
  long read = 0;
  bool escaped = false;
  int c;
  while ((c = getc_unlocked(in.File())) != EOF) {
    if ((++read & 4095) == 0 && in.Cancelled()) {
      escaped = true;
      break;
    }
    const int cls = ClassifyTokenChar(c);
    if (cls == 0) {
      token.clear();
      tokenClass = 0;
      continue;
    }
    if (cls == tokenClass) {
      if (token.size() < kHpglTokenLength) token.push_back(char(c));
      continue;
    }
    complete(token, tokenClass);
    token.assign(1, char(c));
    tokenClass = cls;
  }
  if (!escaped) complete(token, tokenClass);
  finish();
  return 1;
}
