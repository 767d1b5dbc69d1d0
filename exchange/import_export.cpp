#include "exchange/import_export.h"
#include "common/angles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/text_stream.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_records.h"

ImportExportClass ImportExport;

namespace {


bool IsFinite(float v) { return std::isfinite(v); }

}  // namespace

ImportExportClass::ImportExportClass() : curveAngle_(10.0f * kPiF / 180.0f) {}

ImportExportClass::~ImportExportClass() { AbandonOutputFile(); }

// ---------------------------------------------------------------------------
// Options.

float ImportExportClass::SetCurveAngle(float degrees) {
  if (degrees > 0.0f && degrees < 180.0f) curveAngle_ = degrees * (1.0f / 180.0f) * kPiF;
  return curveAngle_ * (1.0f / kPiF) * 180.0f;
}

float ImportExportClass::SetImportScale(float scale) {
  if (scale > 0.0f && IsFinite(scale)) scale_ = scale;
  return scale_;
}

int ImportExportClass::SetDXFOptions(int flags) {
  if (flags >= 0) dxfOptions_ = flags;
  return dxfOptions_;
}

std::string ImportExportClass::FormatDxfSettings() const {
  CNumericLocale c;
  char text[96];
  std::snprintf(text, sizeof(text), "%d %f %f", dxfOptions_, double(scale_), double(curveAngle_ * (1.0f / kPiF) * 180.0f));
  return text;
}

int ImportExportClass::ApplyDxfSettings(const std::string& text) {
  if (text.size() <= 2) return 0;
  CNumericLocale c;
  int options = 0;
  float scale = 0.0f, angle = 0.0f;
  // The fields as far as they go: a shorter text keeps the values it leaves out.
  const int read = std::sscanf(text.c_str(), "%d %f %f", &options, &scale, &angle);
  if (read < 1) return 0;
  if (read > 1) SetImportScale(scale);
  if (read > 2) SetCurveAngle(angle);
  SetDXFOptions(options);
  return 1;
}

// ---------------------------------------------------------------------------
// Building model objects.

void ImportExportClass::Bind(Model3DClass* model, LibraryClass* library, WorkFeedback* feedback) {
  model_ = model;
  library_ = library;
  feedback_ = feedback;
  currentObject = -1;
  nodeCount = 0;
  currentBad_ = false;
  if (model) droppedObjects = emptyObjects = zeroAreaObjects = 0;
}

int ImportExportClass::StartObject(int elementType, int objectFlags, const char* elementName) {
  if (!model_) return 0;
  FinishCurrentObject();
  nodeCount = 0;
  // The model grows its node table 16 records at a time; an import of a
  // large file grows it by a quarter instead, so that adding stays linear.
  RecordTable<NodeData>& nodes = model_->nodes;
  if (nodes.Capacity() - nodes.Count() < 256) {
    const int more = std::max(1024, nodes.Capacity() / 4);
    nodes.Resize(nodes.Capacity() + more);  // when refused, the model's own growth goes on
  }
  const int object = model_->AddObject(elementType, objectFlags);
  if (object < 0) {
    currentObject = -1;
    return 0;
  }
  currentObject = object;
  currentBad_ = false;
  // Every 21 objects the progress and the window's object counts follow.
  if (object % 21 == 0) {
    if (feedback_) feedback_->Progress(file ? GetFileProgress(file, fileLength) : 0.0f);
    model_->UpdateInterface(kEventObjectCounts);
  }
  if (elementName && library_) {
    const int element = library_->FindElementOrDefault(elementName, elementType);
    model_->SetObjectMaterial(object, element, 1);
  }
  return 1;
}

int ImportExportClass::AddNode(float x, float y, float z, float zOffset) {
  if (!model_ || !model_->IsValidObject(currentObject)) return 0;
  const float zz = z + zOffset;
  // Undefined, endless or farther than any model reaches (the model file
  // would refuse it on saving): the object is left out and counted.
  if (!IsModelCoordinate(x) || !IsModelCoordinate(y) || !IsModelCoordinate(zz)) {
    currentBad_ = true;
    return 0;
  }
  if (model_->AddObjectNode(currentObject, nodeCount, x, y, zz) < 0) return 0;
  ++nodeCount;
  return 1;
}

int ImportExportClass::FinishCurrentObject() {
  if (!model_ || !model_->IsValidObject(currentObject)) {
    currentBad_ = false;
    return 1;
  }
  const int object = currentObject;
  if (currentBad_) {
    currentBad_ = false;
    currentObject = -1;
    nodeCount = 0;
    // The object is the last one, and nothing refers to it yet.
    model_->DeleteObject(object);
    ++droppedObjects;
    return 0;
  }
  if (model_->GetObjectNodeCount(object) == 0 && object == model_->objects.Count() - 1) {
    // Nothing to place: the object is the last one, just started, and
    // nothing refers to it.
    model_->objects.Zero(object, object + 1);
    model_->objects.SetCount(object);
    currentObject = -1;
    nodeCount = 0;
    ++emptyObjects;
    return 0;
  }
  if (model_->GetObjectNodeCount(object) > 1) model_->UpdateObjectGeometry(object);
  currentObject = -1;
  nodeCount = 0;
  return 1;
}

int32_t ImportExportClass::PackColour(float r, float g, float b) {
  auto channel = [](float c) {
    if (!IsFinite(c)) return 0;
    const double v = double(c) * 255.0;
    if (v <= -2147483648.0 || v >= 2147483647.0) return 0;
    return int(v) & 0xFF;
  };
  return channel(r) + 256 * channel(g) + 65536 * channel(b);
}

int ImportExportClass::AddElementFromColour(const char* name, float r, float g, float b, float roughness,
                                            float specularity, float transparency) {
  if (!library_) return -1;
  ElementRecord e;
  InitElementRecord(e);
  e.type = kElementWall;
  std::snprintf(e.name, sizeof(e.name), "%s", name ? name : "");
  e.internalColour = e.externalColour = PackColour(r, g, b);
  float* p = e.properties;
  p[0] = 1.0f;
  p[1] = 5.0f;
  p[2] = 0.8f;
  p[3] = transparency;
  p[4] = p[5] = p[6] = 0.5f;
  p[8] = p[9] = 1.0f;
  p[13] = p[14] = specularity;
  p[15] = p[16] = roughness;
  for (int i = 0; i < 24; ++i) e.profile[i] = 0.5f;
  return library_->AddElement(e, 0);
}

std::string ImportExportClass::GroupedDigits(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') out += ',';
    out += digits[i];
  }
  return out;
}

std::string ImportExportClass::CleanupName(const std::string& name) {
  size_t begin = 0, end = name.size();
  while (begin < end && (name[begin] == ' ' || name[begin] == '"')) ++begin;
  while (end > begin) {
    const unsigned char c = static_cast<unsigned char>(name[end - 1]);
    if (std::isspace(c) || c == '"' || !std::isprint(c)) --end;
    else break;
  }
  std::string out = name.substr(begin, end - begin);
  if (!out.empty() && std::isdigit(static_cast<unsigned char>(out[0]))) out.insert(out.begin(), 'N');
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128) c = '_';
  return out;
}

void ImportExportClass::ShowImportMessage(const std::string& text) {
  if (model_) model_->ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconWarning);
}

void ImportExportClass::Show3DSError(const std::string& text) {
  if (model_) model_->ShowCaptionedMessage("3DS Error", text, MessageSink::kButtonsOk, MessageSink::kIconWarning);
}

// ---------------------------------------------------------------------------
// Output files.

int ImportExportClass::OpenOutputFile(const std::string& path, const std::string& header) {
  if (output_) CloseOutputFile("\n\n");
  // A short name beside the target (an exported file of the longest legal
  // name still saves), made with the permissions of an ordinary new file.
  std::string made;
  const int fd = CreateTemporaryBeside(path, "tmp", made);
  if (fd < 0) {
    outputError_ = SaveFailureText(path, errno);
    return 0;
  }
  std::vector<char> name(made.begin(), made.end());
  name.push_back('\0');
  // Binary mode: lines end in LF whatever the platform.
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    outputError_ = SaveFailureText(path, errno);
    ::close(fd);
    ::unlink(name.data());
    return 0;
  }
  outputError_.clear();
  output_ = f;
  outputPath_ = path;
  outputTemp_ = name.data();
  if (!header.empty()) std::fputs(header.c_str(), output_);
  writtenCount = 0;
  return 1;
}

int ImportExportClass::CloseOutputFile(const std::string& trailer) {
  if (!output_) return 1;
  if (!trailer.empty()) std::fputs(trailer.c_str(), output_);
  bool ok = std::fflush(output_) == 0 && !std::ferror(output_);
  ok = ::fsync(::fileno(output_)) == 0 && ok;
  ok = std::fclose(output_) == 0 && ok;
  output_ = nullptr;
  if (ok && std::rename(outputTemp_.c_str(), outputPath_.c_str()) != 0) ok = false;
  if (!ok) ::unlink(outputTemp_.c_str());
  outputTemp_.clear();
  outputPath_.clear();
  return ok ? 1 : 0;
}

void ImportExportClass::AbandonOutputFile() {
  if (!output_) return;
  std::fclose(output_);
  output_ = nullptr;
  ::unlink(outputTemp_.c_str());
  outputTemp_.clear();
  outputPath_.clear();
}

int ImportExportClass::IncludeUserFile(const std::string& modelFile, const std::string& secondFolder,
                                       const std::string& itemName, const std::string& extension,
                                       const std::string& commentPrefix) {
  if (!output_ || itemName.empty()) return 0;
  // A name is only ever a file name in the folder: never a way out of it.
  if (itemName.find('/') != std::string::npos || itemName.find('\\') != std::string::npos ||
      itemName.find("..") != std::string::npos || extension.find('/') != std::string::npos ||
      extension.find("..") != std::string::npos)
    return 0;
  std::string folder = modelFile;
  GetFileDirectory(folder, 0);
  std::vector<std::string> tries;
  tries.push_back((folder.empty() ? std::string(".") : folder) + "/" + itemName + "." + extension);
  if (secondFolder.size() > 2) {
    std::string second = secondFolder;
    NormaliseStoredPath(second);
    while (second.size() > 1 && second.back() == '/') second.pop_back();
    tries.push_back(second + "/" + itemName + "." + extension);
  }
  std::FILE* in = nullptr;
  std::string found;
  for (const std::string& path : tries) {
    if (!UserFileProblem(path).empty()) continue;
    in = std::fopen(path.c_str(), "rb");
    if (in) {
      found = path;
      break;
    }
  }
  if (!in) return 0;
  std::fprintf(output_, "\n\n%s <== [%s]\n", commentPrefix.c_str(), found.c_str());
  // Line ends become LF: a CR LF pair is one line end, and a CR alone (a
  // file whose lines end in CR only) ends its line too, so that a comment in
  // it does not run on over everything after it. The character after a CR is
  // read again as itself: a second CR is the end of a blank line.
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (c == '\r') {
      std::putc('\n', output_);
      const int next = std::getc(in);
      if (next != '\n' && next != EOF) std::ungetc(next, in);
      continue;
    }
    if (c < 128) std::putc(c, output_);
  }
  std::fclose(in);
  std::fprintf(output_, "\n%s ==>\n", commentPrefix.c_str());
  return 1;
}
