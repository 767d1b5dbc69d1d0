// CAD exchange: importing DXF drawings of N entities (3DFACEs taken from the
// LightWave egg of the assimp samples when installed, closed polylines with
// thickness that become rooms with walls, and small polyfaces with an
// invisible edge, tiled across the plan), N references to a block of 100
// faces against the same faces written out flat, a drawing that repeats a
// large outline past what an import may make, a drawing of one face on
// each of N layers read as a zone per layer, a 3DS file of 100,000
// triangles, and exporting N objects as DXF.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/table_memory.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"

namespace {

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/bench_cad_" + name;
}

// The 3DFACE entities of the egg (each from "  0\n3DFACE" to the next "  0"),
// or one made-up face when the sample is missing.
std::vector<std::string> EggFaces() {
  std::vector<std::string> faces;
  std::ifstream in("/usr/share/assimp/models/DXF/PinkEggFromLW.dxf");
  std::string line, code, entity;
  bool inFace = false;
  while (std::getline(in, code) && std::getline(in, line)) {
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool zero = code.find_first_not_of(' ') != std::string::npos && std::stoi(code) == 0;
    if (zero) {
      if (inFace) faces.push_back(entity);
      inFace = line == "3DFACE";
      entity.clear();
    }
    if (inFace) entity += code + "\n" + line + "\n";
  }
  if (faces.empty())
    faces.push_back("  0\n3DFACE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n1\n 22\n1\n 32\n0\n"
                    " 13\n0\n 23\n1\n 33\n0\n");
  return faces;
}

std::string Drawing(int entities) {
  const std::vector<std::string> faces = EggFaces();
  std::string out = "  0\nSECTION\n  2\nENTITIES\n";
  char buffer[2048];
  for (int i = 0; i < entities; ++i) {
    const float x = float(i % 300) * 5000.0f, y = float(i / 300) * 5000.0f;
    switch (i % 3) {
      case 0:
        out += faces[size_t(i / 3) % faces.size()];
        break;
      case 1:
        std::snprintf(buffer, sizeof(buffer),
                      "  0\nPOLYLINE\n  8\nROOMS\n 66\n1\n 70\n1\n 39\n2700\n"
                      "  0\nVERTEX\n  8\nROOMS\n 10\n%g\n 20\n%g\n 30\n0\n  0\nVERTEX\n  8\nROOMS\n 10\n%g\n 20\n%g\n 30\n0\n"
                      "  0\nVERTEX\n  8\nROOMS\n 10\n%g\n 20\n%g\n 30\n0\n  0\nVERTEX\n  8\nROOMS\n 10\n%g\n 20\n%g\n 30\n0\n"
                      "  0\nSEQEND\n",
                      double(x), double(y), double(x + 4000), double(y), double(x + 4000), double(y + 3000), double(x),
                      double(y + 3000));
        out += buffer;
        break;
      default:
        std::snprintf(buffer, sizeof(buffer),
                      "  0\nPOLYLINE\n  8\nPF\n 66\n1\n 70\n64\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n%g\n 20\n%g\n 30\n3000\n 70\n192\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n%g\n 20\n%g\n 30\n3000\n 70\n192\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n%g\n 20\n%g\n 30\n3000\n 70\n192\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n%g\n 20\n%g\n 30\n3000\n 70\n192\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n1\n 72\n2\n 73\n-3\n"
                      "  0\nVERTEX\n  8\nPF\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n3\n 72\n4\n 73\n1\n"
                      "  0\nSEQEND\n",
                      double(x), double(y), double(x + 4000), double(y), double(x + 4000), double(y + 3000), double(x),
                      double(y + 3000));
        out += buffer;
        break;
    }
  }
  return out + "  0\nENDSEC\n  0\nEOF\n";
}

struct Target {
  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog{library};
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
  Target() {
    for (const ElementRecord& r : DefaultElements()) *library.GetElement(library.AddElementSlot()) = r;
    model.SetElementCatalog(&catalog);
    model.NewModel();
  }
};

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Imports the drawing into an empty model in each iteration.
void ImportEachTime(benchmark::State& state, Target& t, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    t.model.NewModel();
    // Every import starts from memory the program has not used yet, as a
    // first import does: a small model's tables would otherwise come back
    // from the blocks kept for reuse while a large one's do not fit them.
    ReleaseKeptTableBlocks();
    state.ResumeTiming();
    if (!ImportForeignFile(t.io, t.model, &t.library, ForeignFormat::kDxf, path, 0, t.feedback))
      state.SkipWithError("the drawing was not read");
  }
  state.counters["objects"] = t.model.GetObjectCount();
}

void BM_ImportDxf(benchmark::State& state) {
  const std::string path = TempPath("import.dxf");
  Write(path, Drawing(int(state.range(0))));
  Target t;
  ImportEachTime(state, t, path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}
BENCHMARK(BM_ImportDxf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drawing of N 3DFACEs each on a layer of its own ("L0" ... "L<N-1>",
// 12 MB at 100,000), read with a zone per layer: the time against the
// number of layers (and so of zones).
std::string LayerDrawing(int layers) {
  std::string out = "  0\nSECTION\n  2\nENTITIES\n";
  char buffer[512];
  for (int i = 0; i < layers; ++i) {
    const double x = (i % 300) * 2000.0, y = (i / 300) * 2000.0;
    std::snprintf(buffer, sizeof(buffer),
                  "  0\n3DFACE\n  8\nL%d\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 11\n%.1f\n 21\n%.1f\n 31\n0.0\n"
                  " 12\n%.1f\n 22\n%.1f\n 32\n0.0\n 13\n%.1f\n 23\n%.1f\n 33\n0.0\n",
                  i, x, y, x + 1000, y, x + 1000, y + 1000, x, y + 1000);
    out += buffer;
  }
  return out + "  0\nENDSEC\n  0\nEOF\n";
}

void BM_DxfImportLayers(benchmark::State& state) {
  const int layers = int(state.range(0));
  const std::string path = TempPath("layers.dxf");
  const std::string drawing = LayerDrawing(layers);
  Write(path, drawing);
  Target t;
  t.io.SetDXFOptions(kDxfDefaultOptions | kDxfLayerZones);
  ImportEachTime(state, t, path);
  t.io.SetDXFOptions(kDxfDefaultOptions);
  state.counters["zones"] = t.model.zones.Count();
  state.counters["file_mb"] = double(drawing.size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * layers);
  std::remove(path.c_str());
}
BENCHMARK(BM_DxfImportLayers)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The block: a 10 x 10 grid of 1 m faces at 3 m up, its base point at its
// middle; reference k stands at (k % 100, k / 100) x 20 m, turned by
// 15 degrees times (k % 24). The flat drawing writes the same faces where
// the references put them.
constexpr int kBlockSide = 10;

void AppendFace(std::string& out, const double (*p)[3]) {
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer),
                "  0\n3DFACE\n  8\nSLAB\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 11\n%.6f\n 21\n%.6f\n 31\n%.6f\n"
                " 12\n%.6f\n 22\n%.6f\n 32\n%.6f\n 13\n%.6f\n 23\n%.6f\n 33\n%.6f\n",
                p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2], p[3][0], p[3][1],
                p[3][2]);
  out += buffer;
}

// The block's faces, each through `place` (x, y) -> (x', y').
template <typename Place>
void BlockFaces(std::string& out, Place place) {
  for (int i = 0; i < kBlockSide; ++i)
    for (int j = 0; j < kBlockSide; ++j) {
      const double x = i * 1000.0, y = j * 1000.0;
      const double corners[4][2] = {{x, y}, {x + 1000, y}, {x + 1000, y + 1000}, {x, y + 1000}};
      double p[4][3];
      for (int c = 0; c < 4; ++c) {
        place(corners[c][0], corners[c][1], p[c][0], p[c][1]);
        p[c][2] = 3000.0;
      }
      AppendFace(out, p);
    }
}

std::string InsertDrawing(int references, bool flat) {
  std::string out;
  auto at = [](int k, double& x, double& y, double& turn) {
    x = (k % 100) * 20000.0;
    y = (k / 100) * 20000.0;
    turn = 15.0 * (k % 24) * 3.14159265358979323846 / 180.0;
  };
  const double base = kBlockSide * 500.0;
  if (!flat) {
    out += "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nSLABS\n 70\n0\n";
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), " 10\n%.1f\n 20\n%.1f\n 30\n0\n", base, base);
    out += buffer;
    BlockFaces(out, [](double x, double y, double& ox, double& oy) {
      ox = x;
      oy = y;
    });
    out += "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
  }
  out += "  0\nSECTION\n  2\nENTITIES\n";
  for (int k = 0; k < references; ++k) {
    double x, y, turn;
    at(k, x, y, turn);
    if (!flat) {
      char buffer[256];
      std::snprintf(buffer, sizeof(buffer), "  0\nINSERT\n  8\nSLAB\n  2\nSLABS\n 10\n%.1f\n 20\n%.1f\n 30\n0\n 50\n%d\n",
                    x, y, 15 * (k % 24));
      out += buffer;
      continue;
    }
    const double c = std::cos(turn), s = std::sin(turn);
    BlockFaces(out, [&](double bx, double by, double& ox, double& oy) {
      const double dx = bx - base, dy = by - base;
      ox = x + c * dx - s * dy;
      oy = y + s * dx + c * dy;
    });
  }
  return out + "  0\nENDSEC\n  0\nEOF\n";
}

void ImportInserts(benchmark::State& state, bool flat) {
  const int references = int(state.range(0));
  const std::string path = TempPath(flat ? "flat.dxf" : "inserts.dxf");
  Write(path, InsertDrawing(references, flat));
  Target t;
  ImportEachTime(state, t, path);
  state.SetItemsProcessed(state.iterations() * references * kBlockSide * kBlockSide);
  std::remove(path.c_str());
}

// 10,000 references to the block of 100 faces: 10^6 faces placed.
void BM_DxfImportInserts(benchmark::State& state) { ImportInserts(state, false); }
BENCHMARK(BM_DxfImportInserts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same faces written out flat: what the references are measured against.
void BM_DxfImportInsertsFlat(benchmark::State& state) { ImportInserts(state, true); }
BENCHMARK(BM_DxfImportInsertsFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A drawing of 1.9 MB that places one 100,000-vertex outline 1,000 times
// (10^8 nodes): as 1,000 INSERT entities (arg 0), refused when the import
// reaches its node limit, or as one INSERT of 1,000 columns (arg 1),
// refused after the first copy. The time to the refusal, the node table
// after it (its memory given back) and the process's peak memory.
void BM_DxfAmplifiedRefused(benchmark::State& state) {
  const bool array = state.range(0) != 0;
  std::string out = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nBIG\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
                    "  0\nLWPOLYLINE\n  8\n0\n 70\n1\n";
  char buffer[96];
  for (int k = 0; k < 100000; ++k) {
    std::snprintf(buffer, sizeof(buffer), " 10\n%d\n 20\n%d\n", k, (k * 7919) % 1000);
    out += buffer;
  }
  out += "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  if (array)
    out += "  0\nINSERT\n  8\nA\n  2\nBIG\n 10\n0\n 20\n0\n 30\n0\n 70\n1000\n 44\n200000\n";
  else
    for (int k = 0; k < 1000; ++k) out += "  0\nINSERT\n  8\nA\n  2\nBIG\n 10\n0\n 20\n" + std::to_string(k * 2000) + "\n";
  out += "  0\nENDSEC\n  0\nEOF\n";
  const std::string path = TempPath("amplified.dxf");
  Write(path, out);
  Target t;
  int64_t largest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.model.NewModel();
    ReleaseKeptTableBlocks();
    state.ResumeTiming();
    if (ImportForeignFile(t.io, t.model, &t.library, ForeignFormat::kDxf, path, 0, t.feedback))
      state.SkipWithError("the drawing was read");
    largest = std::max<int64_t>(largest, t.model.nodes.Capacity());
  }
  state.counters["file_mb"] = double(out.size()) / 1e6;
  state.counters["node_table_mb_after"] = double(largest) * sizeof(NodeData) / 1e6;
  // The process's peak (run this benchmark alone for its own).
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
  std::remove(path.c_str());
}
BENCHMARK(BM_DxfAmplifiedRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

std::string Chunk(uint16_t id, const std::string& payload) {
  std::string c(6, '\0');
  const uint32_t length = uint32_t(payload.size() + 6);
  std::memcpy(&c[0], &id, 2);
  std::memcpy(&c[2], &length, 4);
  return c + payload;
}

// Meshes of 50,000 triangles (a uint16 count each), a strip over a grid.
std::string ThreeDsFile(int faces) {
  std::string objects;
  for (int done = 0, m = 0; done < faces; ++m) {
    const int n = std::min(50000, faces - done);
    const int columns = n / 2 + 1;
    std::string vertices;
    const uint16_t vcount = uint16_t(2 * columns);
    vertices.append(reinterpret_cast<const char*>(&vcount), 2);
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < 2; ++r) {
        const float p[3] = {float(c), float(r) + float(m) * 2.0f, 0.0f};
        vertices.append(reinterpret_cast<const char*>(p), 12);
      }
    std::string list;
    const uint16_t fcount = uint16_t(n);
    list.append(reinterpret_cast<const char*>(&fcount), 2);
    for (int f = 0; f < n; ++f) {
      const int c = f / 2;
      const uint16_t tri[4] = {uint16_t(2 * c), uint16_t(2 * c + 2 + (f & 1)), uint16_t(2 * c + 1 + (f & 1)), 0};
      list.append(reinterpret_cast<const char*>(tri), 8);
    }
    const std::string mesh = Chunk(0x4100, Chunk(0x4110, vertices) + Chunk(0x4120, list));
    objects += Chunk(0x4000, "Mesh" + std::to_string(m) + std::string(1, '\0') + mesh);
    done += n;
  }
  return Chunk(0x4D4D, Chunk(0x3D3D, objects));
}

void BM_Import3ds(benchmark::State& state) {
  const std::string path = TempPath("import.3ds");
  Write(path, ThreeDsFile(int(state.range(0))));
  Target t;
  for (auto _ : state) {
    state.PauseTiming();
    t.model.NewModel();
    state.ResumeTiming();
    if (!ImportForeignFile(t.io, t.model, &t.library, ForeignFormat::k3ds, path, 0, t.feedback))
      state.SkipWithError("the file was not read");
  }
  state.counters["objects"] = t.model.GetObjectCount();
  std::remove(path.c_str());
}
BENCHMARK(BM_Import3ds)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportDxf(benchmark::State& state) {
  Target t;
  const int n = int(state.range(0));
  for (int z = 0; z < 10; ++z) {
    std::string name = "Level " + std::to_string(z);
    t.model.AddZone(name);
  }
  for (int i = 0; i < n; ++i) {
    t.model.currentZone = 1 + i % 10;
    const int o = t.model.AddObject(kWall, kObjSurface | kObjClosed);
    const float x = float(i % 300) * 1000.0f, y = float(i / 300) * 1000.0f;
    t.model.AddObjectNode(o, 0, x, y, 0);
    t.model.AddObjectNode(o, 1, x + 900, y, 0);
    t.model.AddObjectNode(o, 2, x + 900, y, 2700);
    t.model.AddObjectNode(o, 3, x, y, 2700);
  }
  const std::string path = TempPath("export.dxf");
  for (auto _ : state)
    if (!t.io.WriteDXFFile(t.model, path, nullptr, t.feedback)) state.SkipWithError("not written");
  state.SetItemsProcessed(state.iterations() * n);
  std::remove(path.c_str());
}
BENCHMARK(BM_ExportDxf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
