#pragma once
// The model, element library and message doubles an import or export test
// runs over, with a file context of its own and a quiet feedback; and the
// outside programs the tests hand files to (ezdxf, assimp), found when
// installed.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"

namespace olx::exchange::testing {

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest();

  // Writes `text` to a file of that name in the test's folder; its path.
  std::string File(const std::string& name, const std::string& text);
  // Imports with the fixture's context, library and feedback.
  int Import(ForeignFormat format, const std::string& path, int mode = 0);
  int ImportText(ForeignFormat format, const std::string& name, const std::string& text, int mode = 0) {
    return Import(format, File(name, text), mode);
  }
  // The positions of an object's nodes.
  std::vector<Vector3D> Nodes(int object) const;
  // Objects of a zone (by name); -1 zone: every object.
  int CountObjects(const std::string& zone = "") const;
  // The last message shown or logged ("" none).
  std::string LastMessage() const;
  int ZoneNamed(const std::string& name) const { return model.FindZone(name.c_str()); }

  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog{library};
  RecordingInterface ui;
  RecordingMessages messages;
  RecordingUndo undo;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
};

// The real samples of the assimp test models ("" when not installed).
std::string AssimpSample(const std::string& relative);
// A python3 that imports ezdxf ("" none).
std::string EzdxfPython();
// Runs the program with the arguments (no shell); its output in `out`, its
// exit code as the result (-1 when it could not run).
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out);
// `assimp info <file> -r` (raw): the number after "label:" in its summary,
// -1 when assimp is missing or says nothing of it.
long AssimpInfoCount(const std::string& file, const std::string& label);

}  // namespace olx::exchange::testing
