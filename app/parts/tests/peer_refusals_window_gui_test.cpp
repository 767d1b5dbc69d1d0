// What another program hears back over the real socket when a word did not
// do its work, and what the real main window then holds: a menu word that
// refused (nothing selected, the wrong selection, changes nobody could agree
// to lose) answers failed with its reason in the error log and changes
// nothing; grid.fit.sel that could not fit says so. Also what the words do
// that they did not before: a ray traced towards a far point meets the
// surfaces on its way, and the model view's sketch words show on the view.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::peer_refusals {

constexpr int32_t kDone = olx::dde::kAcknowledged;
constexpr int32_t kFailed = olx::dde::kBusy;

int32_t Send(const std::string& text) {
  const std::vector<int32_t> answers = SocketExecute({text});
  return answers.empty() ? -1 : answers.front();
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : w_(w) { w_->installEventFilter(this); }
  ~PaintCounter() override { w_->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == w_ && event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget* w_;
};

struct PeerRefusalsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
  void ClearLog() { window->ErrorLogView()->Reset(); }
  bool Logged(const std::string& part) { return Log().find(part) != std::string::npos; }
  int FirstSurface() {
    for (int i = 0; i < M().GetObjectCount(); ++i)
      if (M().objects[i].flags & kObjSurface) return i;
    return -1;
  }
};

// The menu's modelling words with nothing or the wrong thing selected: the
// reason goes to the error log, the model stays as it was and the peer hears
// failed (it heard done); with a selection the same word does its work.
TEST_F(PeerRefusalsTest, AMenuWordThatRefusedAnswersFailedWithItsReason) {
  const int objects = M().GetObjectCount();
  struct Row {
    std::string select, word, reason;
  };
  const int surface = FirstSurface();
  ASSERT_GE(surface, 0);
  const std::string one = "set.object.select " + std::to_string(surface) + " true";
  for (const Row& r : {Row{"select.none", "menu.modify.intersect", "Nothing currently selected."},
                       Row{one, "modify.intersect", "Please select exactly two objects to intersect"},
                       Row{one, "menu.modify.join", "Please select exactly two objects to join"},
                       Row{"select.none", "menu.edit.copy", "Nothing currently selected."},
                       Row{"select.none", "menu.modify.trim", "No cutting plane defined."}}) {
    SCOPED_TRACE(r.word);
    ASSERT_EQ(Send("select.none"), kDone);
    ASSERT_EQ(Send(r.select), kDone);
    ClearLog();
    EXPECT_EQ(Send(r.word), kFailed);
    EXPECT_TRUE(Logged(r.reason)) << Log();
    EXPECT_EQ(M().GetObjectCount(), objects);
    EXPECT_EQ(M().remoteCommand, 0);
  }
  // With something to copy the word is done, and says nothing.
  ASSERT_EQ(Send(one), kDone);
  ClearLog();
  EXPECT_EQ(Send("menu.edit.copy"), kDone);
  EXPECT_EQ(Log(), "");
}

// File > Revert would throw the changes away, which nobody was asked about:
// they are kept, the log says so and the peer hears failed (it heard done
// while nothing was reverted). An unchanged model loses nothing: it is read
// again and the word is done.
TEST_F(PeerRefusalsTest, RevertKeepsTheChangesNobodyAgreedToLose) {
  const int surface = FirstSurface();
  const Vector3D before = M().nodes[M().objects[surface].firstNode].position;
  ASSERT_EQ(Send("object.move " + std::to_string(surface) + " 1000 0 0"), kDone);
  ASSERT_NE(M().modified, 0);
  ClearLog();
  EXPECT_EQ(Send("menu.file.revert"), kFailed);
  EXPECT_TRUE(Logged("\"Revert\" was not shown")) << Log();
  EXPECT_TRUE(Logged("the changes were kept and nothing was reverted")) << Log();
  EXPECT_FLOAT_EQ(M().nodes[M().objects[surface].firstNode].position.x, before.x + 1000.0f);
  EXPECT_NE(M().modified, 0);
  // model.rev reverts without asking; then there is nothing to lose.
  ASSERT_EQ(Send("model.rev"), kDone);
  EXPECT_FLOAT_EQ(M().nodes[M().objects[surface].firstNode].position.x, before.x);
  EXPECT_EQ(Send("menu.file.revert"), kDone);
  EXPECT_EQ(M().modified, 0);
}

// Menu words whose command works through a file dialog, which nobody could
// answer for a peer: nothing is written or read, the log names the dialog,
// and the peer hears failed (it heard done).
TEST_F(PeerRefusalsTest, MenuWordsOfAFileDialogAnswerFailed) {
  ASSERT_EQ(Send("set.grid.min 0 0 0"), kDone);
  ASSERT_EQ(Send("set.grid.max 2000 2000 0"), kDone);
  ASSERT_TRUE(TheGrid.HasNodes());
  const struct {
    const char* word;
    const char* dialog;
  } rows[] = {{"menu.save.grid", "Save Grid"},
              {"menu.import.grid", "Import Grid Data"},
              {"menu.view.save.current", "Save Current Model View"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.word);
    ClearLog();
    EXPECT_EQ(Send(r.word), kFailed);
    EXPECT_TRUE(Logged(std::string("\"") + r.dialog + "\" was not shown")) << Log();
  }
}

// Menu words whose work is a modal dialog nobody could answer for a peer:
// the dialog is closed as cancelled, nothing is set, the log names it and
// the peer hears failed (it heard done). The transform words start their
// tool, as the menu items do: done, with the tool running.
TEST_F(PeerRefusalsTest, MenuWordsOfADialogClosedAsCancelledAnswerFailed) {
  const float latitude = SunPosition.latitude;
  const struct {
    const char* word;
    const char* dialog;
  } rows[] = {{"menu.model.settings", "ORIELUX: Model Settings"},
              {"menu.calculate.location", "ORIELUX: Model Settings"},
              {"menu.help.about", "ORIELUX: About..."}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.word);
    ClearLog();
    EXPECT_EQ(Send(r.word), kFailed);
    EXPECT_TRUE(Logged(std::string("\"") + r.dialog + "\" was not shown")) << Log();
    EXPECT_TRUE(Logged("it was closed as cancelled")) << Log();
    EXPECT_EQ(M().remoteCommand, 0);
  }
  EXPECT_EQ(SunPosition.latitude, latitude);
  ASSERT_EQ(Send("select.all"), kDone);
  for (const char* word : {"menu.modify.xform.rotate", "menu.modify.xform.mirror", "menu.modify.xform.move"}) {
    SCOPED_TRACE(word);
    ClearLog();
    EXPECT_EQ(Send(word), kDone);
    EXPECT_EQ(window->Cursor().GetToolMode(), kToolTransform);
    EXPECT_EQ(Log(), "");
  }
}

// grid.fit.sel on a grid holding results: the fit would discard them, which
// nobody could agree to, so nothing is fitted and the peer hears failed with
// the way out; after grid.rese the same word fits the grid.
TEST_F(PeerRefusalsTest, GridFitToTheSelectionSaysWhenItDidNotFit) {
  ASSERT_EQ(Send("set.grid.min 0 0 0"), kDone);
  ASSERT_EQ(Send("set.grid.max 2000 2000 0"), kDone);
  ASSERT_EQ(Send("grid.shade.set"), kDone);
  ASSERT_EQ(Send("grid.shade.end"), kDone);
  ASSERT_NE(TheGrid.resultsPresent, 0);
  ASSERT_EQ(Send("select.none"), kDone);
  ClearLog();
  EXPECT_EQ(Send("grid.fit.sel"), kFailed);
  EXPECT_TRUE(Logged("The analysis grid was not fitted to the selection: it holds results")) << Log();
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], 2000.0f);
  EXPECT_EQ(Send("grid.rese"), kDone);
  EXPECT_EQ(Send("grid.fit.sel"), kDone);
  EXPECT_GT(TheGrid.header.maxExtent[0], 2000.0f) << "fitted to the house";
}

// The ray's source given before anything made the ray's buffer (no trace,
// no depth yet) is kept, and the trace starts there (it was dropped while
// the word answered done, and get.ray.src answered 0, 0, 0).
TEST_F(PeerRefusalsTest, ARaySourceGivenBeforeAnyTraceIsKept) {
  ASSERT_EQ(program.Analysis().Buffer().capacity, 0);
  EXPECT_EQ(Send("set.ray.src 3000 2500 1000"), kDone);
  EXPECT_EQ(AskPeer("get.ray.src"), "3000, 2500, 1000");
  ASSERT_EQ(Send("ray.trace 0 3000 2500 60000"), kDone);
  EXPECT_NE(AskPeer("get.ray.dep"), "0");
  EXPECT_EQ(AskPeer("get.ray.src"), "3000, 2500, 1000");
}

// The ray generation word without a kind is refused as a wrong word is
// (it was answered done and did nothing); with a kind it is not known it
// is taken and changes nothing.
TEST_F(PeerRefusalsTest, RayGenerationWithoutAKindIsNotProcessed) {
  RayManagementClass& store = TheRayStore();
  const int mode = store.generationMode;
  for (const char* word : {"rays.generate", "rays.spray", "rays.generate  "}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Send(word), olx::dde::kNotProcessed);
    EXPECT_EQ(store.generationMode, mode);
    EXPECT_EQ(store.GetCount(), 0);
  }
  EXPECT_EQ(Send("rays.generate xyz"), kDone);
  EXPECT_EQ(store.generationMode, mode);
  EXPECT_EQ(store.GetCount(), 0);
}

// A script file named on the program's command line (a desktop's "Open
// with", a launcher) runs as a dropped one does and the model stays open (it
// was opened as a model: "Cannot open ..." and nothing ran).
TEST_F(PeerRefusalsTest, AScriptNamedOnTheCommandLineRuns) {
  const std::string model = program.CurrentFile();
  const std::string mark = olx::testing::TestFolder() + "/ran.txt";
  for (const char* name : {"/start.scr", "/START.SCR"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(mark);
    const std::string script = olx::testing::TestFolder() + name;
    olx::testing::WriteText(script, "local f = io.open('" + mark + "', 'w')\nf:write('ran')\nf:close()\n");
    const int objects = M().GetObjectCount();
    boxes.asked.clear();
    EXPECT_EQ(program.RunArguments({script}, {}), 1);
    EXPECT_EQ(olx::testing::ReadText(mark), "ran");
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
    EXPECT_EQ(program.CurrentFile(), model);
    EXPECT_EQ(M().GetObjectCount(), objects);
  }
}

// A ray traced from inside the house towards a point far above it meets the
// ceiling right above the source (it met nothing: the hits counted only from
// half way to the point on); towards a near point it meets the same.
TEST_F(PeerRefusalsTest, ARayTracedTowardsAFarPointMeetsTheSurfacesOnItsWay) {
  // The depth first: it makes the ray's buffer, which the source is kept in.
  ASSERT_EQ(Send("set.ray.maxd 16"), kDone);
  ASSERT_EQ(Send("set.ray.src 3000 2500 1000"), kDone);
  ASSERT_EQ(AskPeer("get.ray.src"), "3000, 2500, 1000");
  for (const char* towards : {"3000 2500 2000", "3000 2500 60000"}) {
    SCOPED_TRACE(towards);
    ASSERT_EQ(Send(std::string("ray.trace 0 ") + towards), kDone);
    ASSERT_NE(AskPeer("get.ray.dep"), "0");
    float x = 0, y = 0, z = 0;
    int object = -1;
    ASSERT_EQ(std::sscanf(AskPeer("get.ray.pos 0").c_str(), "%f, %f, %f, %d", &x, &y, &z, &object), 4);
    ASSERT_GE(object, 0);
    // The surface met is flat: every node of it at the height of the hit,
    // the lowest thing above the source.
    const ObjectData& o = M().objects[object];
    for (int n = o.firstNode; n < o.lastNode; ++n) EXPECT_FLOAT_EQ(M().nodes[n].position.z, z);
    EXPECT_NEAR(x, 3000.0f, 0.01f);
    EXPECT_NEAR(y, 2500.0f, 0.01f);
    EXPECT_GT(z, 1000.0f);
    for (int s = 0; s < M().GetObjectCount(); ++s) {
      const ObjectData& other = M().objects[s];
      if (!(other.flags & kObjSurface) || other.NodeCount() < 3) continue;
      float low = 1e30f, high = -1e30f;
      for (int n = other.firstNode; n < other.lastNode; ++n) {
        low = std::min(low, M().nodes[n].position.z);
        high = std::max(high, M().nodes[n].position.z);
      }
      // No horizontal surface lies between the source and the one met.
      if (low == high && low > 1000.0f && low < z) {
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (int n = other.firstNode; n < other.lastNode; ++n) {
          x0 = std::min(x0, M().nodes[n].position.x), x1 = std::max(x1, M().nodes[n].position.x);
          y0 = std::min(y0, M().nodes[n].position.y), y1 = std::max(y1, M().nodes[n].position.y);
        }
        EXPECT_FALSE(x0 < 3000.0f && 3000.0f < x1 && y0 < 2500.0f && 2500.0f < y1) << "object " << s;
      }
    }
  }
}

// The sketch words draw on the model view's picture and the view shows it
// when the program next paints (it showed only after view.update or a
// repaint for another reason).
TEST_F(PeerRefusalsTest, TheModelViewShowsWhatTheSketchWordsDraw) {
  QWidget* view = window->findChild<QWidget*>("ModelCanvas");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Send("view.plan"), kDone);
  QApplication::processEvents();
  for (const char* word : {"view.draw.move 0 0 0", "view.draw.line 6000 0 0", "view.draw.cross 3000 2500 0",
                           "view.draw.line2 200 10", "view.draw.text2 300 100 H<SUB>2</SUB>O"}) {
    SCOPED_TRACE(word);
    PaintCounter counter(view);
    ASSERT_EQ(Send(word), kDone);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
  }
  // A word that is not a sketch word draws nothing and answers 0.
  PaintCounter counter(view);
  EXPECT_EQ(Send("view.draw.quux 1 2 3"), olx::dde::kNotProcessed);
}

}  // namespace olx::app::test_support::peer_refusals
