/*
 * Wires an empty model to recording doubles and a filled element library, runs imports into it,
 * and reads back nodes, object counts and messages. The free functions look for outside tools and
 * samples; those that start a program go through RunProgram, and they answer "" or -1 when they
 * get nothing, which lets a test skip.
 */
#include "exchange/tests/support/exchange_fixture.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/file_helpers.h"
#include "model/model_file.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {

bool ExchangeTest::ReadSampleHouse(Vector3D& lo, Vector3D& hi) {
  ModelProject project;
  project.model = &model;
  project.elements = &library;
  if (ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx") != 1) return false;
  // The box starts inside out, so the first node sets both corners. With no nodes it stays
  // inverted, lo above hi.
  lo = {1e9f, 1e9f, 1e9f};
  hi = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < model.nodes.Count(); ++i) {
    const Vector3D p = model.nodes[i].position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return true;
}

ExchangeTest::ExchangeTest() {
  for (const ElementRecord& r : DefaultElements()) {
    const int slot = library.AddElementSlot();
    if (slot >= 0) *library.GetElement(slot) = r;
  }
  // The doubles are attached before NewModel, so whatever that reports already reaches them.
  model.SetInterface(&ui);
  model.SetMessageSink(&messages);
  model.SetUndoSink(&undo);
  model.SetElementCatalog(&catalog);
  model.NewModel();
}

std::string ExchangeTest::File(const std::string& name, const std::string& text) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  olx::testing::WriteText(path, text);
  return path;
}

int ExchangeTest::Import(ForeignFormat format, const std::string& path, int mode) {
  return ImportForeignFile(io, model, &library, format, path, mode, feedback);
}

// The range is half open: firstNode 4 and lastNode 8 give nodes 4 to 7. An unknown object gives an
// empty list.
std::vector<Vector3D> ExchangeTest::Nodes(int object) const {
  std::vector<Vector3D> out;
  const ObjectData* o = model.GetObject(object);
  if (!o) return out;
  for (int n = o->firstNode; n < o->lastNode; ++n) out.push_back(model.nodes[n].position);
  return out;
}

// A negative z counts every object, which is meant for the empty name only; the return turns the
// count into 0 for a name that FindZone does not know.
int ExchangeTest::CountObjects(const std::string& zone) const {
  const int z = zone.empty() ? -1 : model.FindZone(zone.c_str());
  int count = 0;
  for (int i = 0; i < model.objects.Count(); ++i)
    if (z < 0 ? true : model.objects[i].zone == z) ++count;
  return zone.empty() || z >= 0 ? count : 0;
}

// A shown message wins over a logged one, even when the logged one came later.
std::string ExchangeTest::LastMessage() const {
  if (!messages.shown.empty()) return messages.shown.back().text;
  if (!messages.logged.empty()) return messages.logged.back();
  return "";
}

std::string AssimpSample(const std::string& relative) {
  const std::string path = "/usr/share/assimp/models/" + relative;
  return FileExists(path) ? path : "";
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out) {
  QProcess p;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString::fromStdString(program), list);
  if (!p.waitForStarted(10000)) return -1;
  // Ends the program's standard input, so one that reads it meets end of file instead of waiting
  // for the timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  out = p.readAll().toStdString();
  // A crash gives -1 like a failed start or a timeout, but only here has `out` been filled, with
  // both output streams merged.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::string EzdxfPython() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    std::string out;
    if (RunProgram(python, {"-c", "import ezdxf"}, out) == 0) return python;
  }
  return "";
}

long AssimpInfoCount(const std::string& file, const std::string& label) {
  std::string out;
  if (RunProgram("assimp", {"info", file, "-r"}, out) != 0) return -1;
  const size_t at = out.find(label + ":");
  if (at == std::string::npos) return -1;
  // The extra 1 steps over the colon, and strtol skips the blanks before the number.
  return std::strtol(out.c_str() + at + label.size() + 1, nullptr, 10);
}

long AssimpTriangleCount(const std::string& file) {
  std::string out;
  if (RunProgram("assimp", {"info", file}, out) != 0) return -1;
  // Mesh lines read "    2 (name): [vertices / bones / faces | triangle]".
  long count = -1;
  // Takes the number after the last slash before each marker: "[4 / 0 / 2 | triangle]" adds 2. The
  // count stays -1 until a line matches, so meshes of 2 and 5 faces go from -1 to 2 to 7.
  for (size_t at = out.find("| triangle]"); at != std::string::npos; at = out.find("| triangle]", at + 1)) {
    const size_t slash = out.rfind('/', at);
    if (slash == std::string::npos) continue;
    count = std::max(count, 0L) + std::strtol(out.c_str() + slash + 1, nullptr, 10);
  }
  return count;
}

}  // namespace olx::exchange::testing
