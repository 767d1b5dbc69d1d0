#pragma once
// The interpreter's test fixture: the test program (test_program.h) with a
// model of two zones with six objects and the model canvas's editing
// cursor, as the window gives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "common/sun_position.h"
#include "scripting/script_interpreter.h"
#include "scripting/tests/support/test_program.h"

namespace olx::scripting::testing {

// Records what the editing cursor asks of the window.
struct QuietEditHost : EditHost {
  void ShowStatus(const char* c, const char* d) override {
    caption = c ? c : "";
    detail = d ? d : "";
  }
  std::string caption, detail;
};

class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() {
    model.SetMessageSink(&p.messages);
    SunPosition = SunPositionClass();
    model.NewModel();
    std::string a = "Office", b = "Store";
    zoneA = model.AddZone(a);
    zoneB = model.AddZone(b);
    // Three walls in each zone (square panels along x), 4 nodes each.
    for (int i = 0; i < 6; ++i) AddSquare(i < 3 ? zoneA : zoneB, float(i) * 2000.0f);
    model.modified = 0;
    window.cursor = &cursor;
    window.redrawView = [this] { ++viewRedraws; };
    window.updateInfoDisplay = [this] { ++infoUpdates; };
    language.SetWindow(window);
  }

  int AddSquare(int zone, float x) {
    model.currentZone = zone;
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    const float pts[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (int k = 0; k < 4; ++k) model.AddObjectNode(o, k, x + pts[k][0], 0.0f, pts[k][1]);
    model.objects[o].zone = zone;
    model.objects[o].tags &= ~kTagNeedsUpdate;
    model.UpdateObjectGeometry(o);
    return o;
  }
  int Run(const std::string& text) { return language.ExecuteScriptCommand(text); }
  int Remote(const std::string& text) { return language.ExecuteRemote(text); }
  Vector3D NodeOf(int object, int k) { return model.nodes[model.GetObjectNode(object, k)].position; }

  TestProgram p;
  Model3DClass& model = p.model;
  ModelCanvas canvas{p.model, &p.library, &p.analysis};
  QuietEditHost host;
  EditCursorClass cursor{p.model, canvas.canvas, host};
  ScriptInterpreter language{p};
  ScriptWindow window;
  int zoneA = -1, zoneB = -1;
  int viewRedraws = 0, infoUpdates = 0;
};

}  // namespace olx::scripting::testing
