#include "exchange/text_geometry_readers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
#include "model/object_geometry.h"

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
// STL, binary and ASCII.

namespace {

// A binary STL file: an 80-byte header, the number of triangles (32 bits,
// little-endian) and 50 bytes a triangle (normal, three corners as 32-bit
// floats, two bytes of attributes).
constexpr long kStlHeader = 84;
constexpr long kStlRecord = 50;
// The most corners one facet of a text file may list.
constexpr int kStlMostFacetCorners = 1000;

uint32_t LittleEndian32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

float LittleEndianFloat(const unsigned char* b) {
  const uint32_t bits = LittleEndian32(b);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Binary or text. A binary file may begin with "solid" too: it is told by
// its size (the header's count of triangles fills it exactly), by a NUL
// byte (which no text holds, while a binary file's numbers nearly always
// do), or, for a file that does not begin with "solid", by any byte no text
// holds. A text file's solid may have a name in UTF-8.
bool IsBinaryStl(std::FILE* f) {
  unsigned char head[512];
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::rewind(f);
  const long length = GetOpenFileLength(f);
  if (n >= size_t(kStlHeader) && length == kStlHeader + kStlRecord * long(LittleEndian32(head + 80))) return true;
  if (std::memchr(head, 0, n)) return true;
  size_t at = 0;
  while (at < n && std::isspace(head[at])) ++at;
  if (n - at >= 5 && std::memcmp(head + at, "solid", 5) == 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (head[i] >= 0x80 || (head[i] < 0x20 && !std::isspace(head[i]))) return true;
  return false;
}

// The message refusing a file of more triangles than a model can hold, with
// their number when it is known (above the limit) or without it.
std::string StlTooLarge(const ImportExportClass& io, long long triangles) {
  const std::string most = ImportExportClass::GroupedDigits(io.stlMostTriangles);
  return (triangles > io.stlMostTriangles
              ? "The STL file holds " + ImportExportClass::GroupedDigits(triangles) + " triangles, more than the " +
                    most + " a model can hold."
              : "The STL file holds more than the " + most + " triangles a model can hold.") +
         "  Nothing was imported.\n\n";
}

// One facet from its corners (scaled), an object in the group of its solid
// (`head`, its first object: -1 before it). A facet is left out and counted
// when it has no corner, when a corner is at no number (AddNode drops the
// object), or when it has no area (its corners at one point or on one
// line): a surface that faces nowhere.
void AddFacet(ImportExportClass& io, const Vector3D* corners, int count, int& head) {
  if (count == 0) {
    ++io.emptyObjects;
    return;
  }
  bool defined = true;
  for (int k = 0; k < count; ++k) defined = defined && IsModelPoint(corners[k]);
  if (defined) {
    double turn[3] = {0.0, 0.0, 0.0};
    for (int k = 2; k < count; ++k) AddFanCross(turn, corners[0], corners[k - 1], corners[k]);
    if (turn[0] == 0.0 && turn[1] == 0.0 && turn[2] == 0.0) {
      ++io.zeroAreaObjects;
      return;
    }
  }
  Model3DClass& m = *io.Model();
  if (!io.StartObject(kWall, kObjSurface | kObjClosed, nullptr)) return;
  const int object = io.currentObject;
  if (head < 0) head = object;
  m.SetObjectGroup(object, head);
  // The stored normal is left aside: the corners' order gives the side.
  for (int k = 0; k < count; ++k) io.AddNode(corners[k].x, corners[k].y, corners[k].z, 0.0f);
  if (!io.FinishCurrentObject() && head == object) head = -1;
}

// The triangles of a binary file, one object each in one group.
int ReadBinaryStl(ImportExportClass& io, std::FILE* f, const std::string& path) {
  Model3DClass& m = *io.Model();
  const long length = GetOpenFileLength(f);
  unsigned char head[kStlHeader];
  if (length < kStlHeader || std::fread(head, 1, sizeof head, f) != sizeof head) {
    io.ShowImportMessage("The binary STL file is cut short: it holds " + std::to_string(std::max(length, 0L)) +
                         " bytes, fewer than the 84 of its header.  Nothing was imported.\n\n" + path);
    return 0;
  }
  const uint32_t count = LittleEndian32(head + 80);
  const long long whole = (length - kStlHeader) / kStlRecord;
  if (int64_t(std::min<long long>(count, whole)) > io.stlMostTriangles) {
    io.ShowImportMessage(StlTooLarge(io, std::min<long long>(count, whole)) + path);
    return 0;
  }
  if (whole < count) {
    io.ShowImportMessage("The binary STL file is cut short: its header gives " + std::to_string(count) +
                         " triangles, but it holds only " + std::to_string(whole) +
                         ".  Nothing was imported.\n\n" + path);
    return 0;
  }
  // After the zone: adding it redraws the view, which puts "Idle" back.
  if (!AddFileZone(io, path)) return 0;
  m.ShowStatus("Reading File", "Please wait...");
  io.currentObject = -1;
  const float s = io.ImportScale();
  int headObject = -1;
  std::vector<unsigned char> block;
  constexpr uint32_t kBlock = 4096;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kBlock, count - done);
    block.resize(size_t(n) * kStlRecord);
    if (std::fread(block.data(), 1, block.size(), f) != block.size()) {
      io.ShowImportMessage("The binary STL file could not be read after " + std::to_string(done) +
                           " triangles.  Nothing was imported.\n\n" + path);
      return 0;
    }
    for (uint32_t t = 0; t < n; ++t) {
      const unsigned char* r = block.data() + size_t(t) * kStlRecord;
      Vector3D corners[3];
      for (int k = 0; k < 3; ++k) {
        const unsigned char* c = r + 12 + 12 * k;
        corners[k] = {LittleEndianFloat(c) * s, LittleEndianFloat(c + 4) * s, LittleEndianFloat(c + 8) * s};
      }
      AddFacet(io, corners, 3, headObject);
    }
    done += n;
    if (io.Feedback() && io.Feedback()->Cancelled()) break;  // Esc keeps what was read
  }
  const long long extra = length - kStlHeader - kStlRecord * (long long)count;
  if (extra > 0)
    io.ShowImportMessage("Note: " + std::to_string(count) + " triangles read from the binary STL file; the " +
                         std::to_string(extra) + " bytes after them (more than its header gives) were not read.");
  return 1;
}

}  // namespace

int ReadSTLFile(ImportExportClass& io, const std::string& path) {
  CNumericLocale cLocale;
  TextInput in(io, path);
  if (!in.Open()) return 0;
  Model3DClass& m = *io.Model();
  if (IsBinaryStl(in.File())) return ReadBinaryStl(io, in.File(), path);
  // After the zone: adding it redraws the view, which puts "Idle" back.
  if (!AddFileZone(io, path)) return 0;
  m.ShowStatus("Reading File", "Please wait...");
  io.currentObject = -1;
  std::string line;
  int head = -1;
  bool inSolid = false, inFacet = false, escaped = false;
  int64_t facets = 0;
  int vertices = 0;
  std::vector<Vector3D> corners;  // of the facet being read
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
      vertices = 0;
      // Counted as read: a file past the limit is refused before the
      // memory of the facets runs out.
      if (++facets > io.stlMostTriangles) {
        io.ShowImportMessage(StlTooLarge(io, 0) + path);
        return 0;
      }
      corners.clear();
    } else if (word == "vertex") {
      if (!inFacet) return damaged("a vertex outside a facet");
      // A facet is a triangle; a few more corners are taken as a polygon,
      // an endless list of them is no facet.
      if (++vertices > kStlMostFacetCorners) return damaged("a facet with more than " + std::to_string(kStlMostFacetCorners) + " vertices");
      float p[3];
      const size_t at = line.find("vertex") + 6;
      if (Numbers(line.c_str() + at, p, 3) != 3) return damaged("a vertex without three coordinates");
      const float s = io.ImportScale();
      corners.push_back({p[0] * s, p[1] * s, p[2] * s});
    } else if (word == "endfacet") {
      if (!inFacet) return damaged("an endfacet without its facet");
      inFacet = false;
      AddFacet(io, corners.data(), int(corners.size()), head);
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
  // After the zone: adding it redraws the view, which puts "Idle" back.
  if (!AddFileZone(io, path)) return 0;
  m.ShowStatus("Reading File", "Please wait...");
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
  // After the zone: adding it redraws the view, which puts "Idle" back.
  if (!AddFileZone(io, path)) return 0;
  m.ShowStatus("Reading File", "Please wait...");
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
