// Opening a sample model through the File command, looking at it in the five
// view kinds on the real model canvas, orbiting and zooming with synthetic
// mouse and wheel events, and saving each view as a picture; dropped files
// and the key tables of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

#include "commands/command_dispatcher.h"
#include "app/model_view_parts.h"
#include "commands/message_catalogue.h"
#include "app/project_files.h"
#include "app/window/file_drop.h"
#include "app/window/key_routing.h"
#include "canvas/canvas3d.h"
#include "canvas/model_sketch.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
namespace fs = std::filesystem;

namespace {

// Indexed by the view kind, so the order must match the kinds that command 3010 takes. The names
// end up in failure messages and picture file names: kind 3 gives small_house_perspective.png.
const char* const kViewNames[5] = {"plan", "side", "front", "perspective", "axonometric"};

// Answers every message with OK at once, so no test stops at a box waiting for a user. The texts
// are kept in the order they were presented.
struct OkBoxes : MessagePresenter {
  std::vector<std::string> texts;
  int Present(const std::string&, const std::string& text, const ButtonLayout&, int) override {
    texts.push_back(text);
    return kResultOk;
  }
};

// Takes the bare sample name, without folder or extension: "box_room" becomes
// data/samples/box_room.olx below the source folder.
std::string Sample(const char* name) { return olx::testing::SourceDir() + "/data/samples/" + name + ".olx"; }
std::string InTestFolder(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

// The model, its files, the canvas widget and the file and view commands,
// installed as the main window installs them.
struct ProgramParts {
  // Members are constructed from top to bottom, and several hold on to earlier ones: messages
  // takes the addresses of boxes and of a model member, files takes elements, sketch takes model
  // and the canvas surface. Moving a line up past something it uses would hand out an object that
  // is not constructed yet. Destruction runs the other way, so parts and widget go before the
  // canvas and dispatcher they were built on.
  Model3DClass model;
  OkBoxes boxes;
  MessageService messages{&boxes, nullptr, &model.remoteCommand};
  LibraryClass elements;
  ProjectFiles files{elements, ""};
  CommandDispatcher dispatcher;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
  LibrarySymbolSource symbols{elements};
  std::unique_ptr<ModelCanvasWidget> widget;
  std::vector<ViewRecord> history;
  std::unique_ptr<ModelViewParts> parts;
  // Both point into what parts owns and are filled in at the end of the constructor; they must not
  // be used after parts is reset.
  FileCommands* fileCommands = nullptr;
  ViewCommands* viewCommands = nullptr;

  // The message sink goes in before the first NewModel, so a message from that call would already
  // reach boxes. The sketch is joined to the canvas before the widget is made and shown, so there
  // is something to draw from the first frame on.
  ProgramParts() {
    model.SetMessageSink(&messages);
    model.NewModel();
    sketch.elements = &symbols;
    canvas.sketch = &sketch;
    widget = std::make_unique<ModelCanvasWidget>(canvas);
    // Other code relies on this size: the tests expect saved and copied pictures of 640 by 480,
    // and SendWheel aims at the middle, 320, 240.
    widget->resize(640, 480);
    widget->show();

    ModelViewHost h;
    h.model = &model;
    h.messages = &messages;
    h.files = &files;
    h.project = &files.Project();
    h.elements = &elements;
    h.view = &canvas;
    // This and the next two functions capture the address of the whole struct, so a ProgramParts
    // has to stay where it was constructed.
    h.redraw = [this](int full) { canvas.Redraw(full); };
    h.updateExtents = [this] { UpdateCanvasExtents(model, canvas, nullptr); };
    // Stands in for the view history: it appends a copy of the current view and reports success,
    // so a test can count how many views were stored.
    h.storeView = [this](int) {
      history.push_back(canvas.view);
      return 1;
    };
    // The host is moved in and must not be used afterwards. This comes last because the host
    // carries pointers to the model, files, elements and canvas set up above.
    parts = std::make_unique<ModelViewParts>(dispatcher, std::move(h));
    fileCommands = &parts->Files();
    viewCommands = &parts->Views();
  }
  // A deep copy, so a picture taken here does not change when the canvas is drawn again.
  QImage Shown() { return canvas.canvas->Image()->copy(); }
};

// Looks at every second pixel in both directions, a quarter of the picture: at 640 by 480 that is
// 320 * 240 = 76800 samples, the largest possible result. An empty image gives 0.
long PixelsDifferingFrom(const QImage& image, QRgb background) {
  long n = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) != background;
  return n;
}

// The event is delivered before sendEvent returns, so its effects can be checked on the next line.
// As in Qt, button is the one that changed and held is the state after the event: a press lists
// its button in both, a release only in button, and a move passes NoButton with the buttons still
// down in held.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint p) {
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Qt counts wheel angles in eighths of a degree, so a delta of 120 is one notch of 15 degrees. The
// pixel delta stays null, which leaves the angle as the only measure of the movement.
void SendWheel(QWidget* w, int delta) {
  const QPointF p(320, 240);
  QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

// One long run on a single ProgramParts: each section starts from the view the one before left
// behind. The orbit needs the perspective, and the wheel and the stored view continue from the
// orbited one, so sections cannot be reordered freely.
TEST(FilesAndViews, OpenASampleLookInEveryViewOrbitZoomAndSaveThePictures) {
  ProgramParts p;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget.get()));
  // Answers the file question of the Open command with the sample's path, so no dialog appears. It
  // is taken out again straight after the command.
  SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{1, Sample("small_house")}; });
  ASSERT_EQ(p.dispatcher.DoCommand(1010, 0), 1);
  SetFileDialogFunction(nullptr);
  ASSERT_GT(p.model.GetObjectCount(), 0);
  EXPECT_EQ(p.fileCommands->CurrentPath(), Sample("small_house"));

  // If the variable is not set, getenv returns null and no pictures are copied. If it is set, it
  // must name an existing folder, because copy_file does not create one.
  const char* keep = std::getenv("ORIELUX_RENDER_DIR");
  for (int kind = 0; kind < 5; ++kind) {
    ASSERT_EQ(p.dispatcher.DoCommand(3010, kind), 1);
    EXPECT_EQ(p.canvas.view.kind, kind);
    const QImage shown = p.Shown();
    // The corner pixel serves as the background colour. More than 200 differing samples show that
    // something was drawn, without fixing what it looks like; only the perspective is compared
    // with a reference.
    EXPECT_GT(PixelsDifferingFrom(shown, shown.pixel(0, 0)), 200) << kViewNames[kind];
    const std::string file = InTestFolder(std::string("small_house_") + kViewNames[kind] + ".png");
    // The picture is read back from disk, so the check covers the written file and not just the
    // return value.
    ASSERT_EQ(p.viewCommands->SaveViewImageAs(file, 2), 1);
    const QImage saved(QString::fromStdString(file));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(640, 480));
    if (kind == 3) {  // the committed picture of the sample in perspective
      EXPECT_TRUE(olx::testing::MatchesReferencePicture(saved, "app/window/tests/data/small_house_perspective.png",
                                                       "small_house_perspective"));
    }
    if (keep) fs::copy_file(file, std::string(keep) + "/" + fs::path(file).filename().string(),
                            fs::copy_options::overwrite_existing);
  }
  // Each of the five view commands stored one view through the storeView function of ProgramParts.
  // The exact count also requires that opening the model and saving the pictures stored none.
  EXPECT_EQ(p.history.size(), 5u);

  // Orbit the perspective with the right button: quick frames while it
  // moves, one full frame at the release, no context menu.
  p.dispatcher.DoCommand(3010, 3);
  // Taken after the return to perspective and before the drag, as the value that the orbit has to
  // change.
  const float azimuth = p.canvas.view.azimuth;
  int menus = 0;
  QObject::connect(p.widget.get(), &ModelCanvasWidget::contextMenuRequested, [&](int, int) { ++menus; });
  // The counters run for the life of the widget, so the checks below compare with these starting
  // values.
  const int quick = p.widget->QuickRedraws(), full = p.widget->FullRedraws();
  // A press at 300, 240, then twelve moves from x = 310 to 420 with y at 250. The orbited
  // reference picture depends on this path; other coordinates would need a new reference.
  SendMouse(p.widget.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {300, 240});
  for (int x = 310; x <= 420; x += 10)
    SendMouse(p.widget.get(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {x, 250});
  SendMouse(p.widget.get(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {420, 250});
  EXPECT_NE(p.canvas.view.azimuth, azimuth);
  // Quick frames need only have increased, but the release must add exactly one full frame.
  EXPECT_GT(p.widget->QuickRedraws(), quick);
  EXPECT_EQ(p.widget->FullRedraws(), full + 1);
  EXPECT_EQ(menus, 0);
  const std::string orbited = InTestFolder("small_house_orbited.png");
  ASSERT_EQ(p.viewCommands->SaveViewImageAs(orbited, 2), 1);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(QImage(QString::fromStdString(orbited)),
                                                   "app/window/tests/data/small_house_orbited.png",
                                                   "small_house_orbited"));

  // A right click without moving asks for the object menu.
  SendMouse(p.widget.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {200, 200});
  // Press and release are at the same point, which tells a click from the drag above. The menu
  // count was still 0 after the drag, so 1 here belongs to this click alone.
  SendMouse(p.widget.get(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {200, 200});
  EXPECT_EQ(menus, 1);

  // Three wheel notches in: three quick frames, then one full frame once
  // the wheel has rested for the redraw timer.
  const float eye = p.canvas.view.eyeDistance;
  // The whole record is kept as well as the eye distance, since a zoom may show in another field
  // of the view; the check below accepts either.
  const ViewRecord before = p.canvas.view;
  const int fullBefore = p.widget->FullRedraws();
  for (int i = 0; i < 3; ++i) SendWheel(p.widget.get(), 120);
  // The three notches were sent directly, with no event loop between them, so the timer is still
  // waiting and no full frame can have come from it yet.
  EXPECT_TRUE(p.widget->FinalRedrawTimer().isActive());
  EXPECT_EQ(p.widget->FullRedraws(), fullBefore);
  // Waits up to 2000 ms for the timer. The total must be one more than before, not three: the
  // notches share a single final frame.
  ASSERT_EVENTUALLY_EQ_WITHIN(p.widget->FullRedraws(), fullBefore + 1, 2000);
  EXPECT_TRUE(p.canvas.view.eyeDistance != eye || std::memcmp(&before, &p.canvas.view, sizeof before) != 0);
  const std::string zoomed = InTestFolder("small_house_zoomed.png");
  ASSERT_EQ(p.viewCommands->SaveViewImageAs(zoomed, 2), 1);
  if (keep) {
    for (const std::string& f : {orbited, zoomed})
      fs::copy_file(f, std::string(keep) + "/" + fs::path(f).filename().string(), fs::copy_options::overwrite_existing);
  }

  // A stored view comes back after the view moved.
  p.dispatcher.DoCommand(3041, 0);
  // Place 0 was filled while the view was in perspective. This switches to plan, kind 0, so
  // finding kind 3 at the end proves that 3040 brought the stored view back.
  p.dispatcher.DoCommand(3010, 0);
  p.dispatcher.DoCommand(3040, 0);
  EXPECT_EQ(p.canvas.view.kind, 3);
}

TEST(FilesAndViews, CopyingTheViewPutsItsPictureOnTheClipboard) {
  ProgramParts p;
  ASSERT_TRUE(p.fileCommands->OpenModelFile(Sample("box_room")));
  // Emptied first, so a picture left by an earlier test or program cannot satisfy the checks.
  QApplication::clipboard()->clear();
  EXPECT_EQ(p.viewCommands->CopyViewButton(), 2);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(640, 480));
  EXPECT_EQ(p.dispatcher.DoCommand(3031, 0), 1);  // as a vector picture
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
}

TEST(FilesAndViews, PrintWritesTheViewToThePrinter) {
  ProgramParts p;
  ASSERT_TRUE(p.fileCommands->OpenModelFile(Sample("box_room")));
  QPrinter pdf(QPrinter::HighResolution);
  // Output goes to a PDF file, so the test needs no installed printer.
  pdf.setOutputFormat(QPrinter::PdfFormat);
  const std::string file = InTestFolder("view.pdf");
  pdf.setOutputFileName(QString::fromStdString(file));
  p.fileCommands->Host().printer = &pdf;
  EXPECT_EQ(p.dispatcher.DoCommand(1041, 0), 1);
  ASSERT_TRUE(fs::exists(file));
  // A rough lower limit that tells a page with a drawing on it from a nearly empty file; the
  // content itself is not compared.
  EXPECT_GT(fs::file_size(file), 1000u);
}

// The left button goes to the editing cursor, not to the view.
struct RecordingEditor : CanvasEditor {
  // Only the press is logged with its position, which is enough to show that widget coordinates
  // arrive unchanged.
  std::vector<std::string> calls;
  void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override {
    calls.push_back("down " + std::to_string(x) + " " + std::to_string(y));
  }
  void MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int, int) override { calls.push_back("move"); }
  void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) override { calls.push_back("up"); }
};

TEST(FilesAndViews, LeftButtonEditingReachesTheEditingCursor) {
  ProgramParts p;
  RecordingEditor editor;
  p.widget->SetEditor(&editor);
  const ViewRecord before = p.canvas.view;
  SendMouse(p.widget.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {100, 120});
  SendMouse(p.widget.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {140, 160});
  SendMouse(p.widget.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {140, 160});
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"down 100 120", "move", "up"}));
  // Compares the complete view record: a left drag of 40 pixels each way must leave no trace in
  // it, neither orbit nor pan.
  EXPECT_EQ(std::memcmp(&before, &p.canvas.view, sizeof before), 0);
}

TEST(FilesAndViews, TheWheelDoesNotZoomWhileASidePanelEditHasTheFocus) {
  ProgramParts p;
  bool entryFocused = false;
  // Attached to the widget from outside, with no function for showing hint texts, since only the
  // wheel matters here.
  CanvasHints hints(p.widget.get(), p.canvas, nullptr);
  // Asked for each wheel event. The variable is captured by reference, so changing it below
  // changes the answer without a new CanvasHints.
  hints.wheelZooms = [&] { return entryFocused; };
  const int quick = p.widget->QuickRedraws();
  SendWheel(p.widget.get(), 120);
  // The quick frame count stands for zooming: a notch that is held back draws nothing, and one let
  // through adds exactly one frame.
  EXPECT_EQ(p.widget->QuickRedraws(), quick);
  entryFocused = true;
  SendWheel(p.widget.get(), -120);
  EXPECT_EQ(p.widget->QuickRedraws(), quick + 1);
}

// --- Dropped files.

struct DropLog {
  // Records every action as one line of text, in order, so a routing can be compared with a plain
  // list. The answers are used from the front, one for each question.
  std::vector<std::string> calls;
  std::deque<int> answers;
  int scaleAnswer = 6;
  // The returned functions capture this log's address, so the log must outlive them and stay in
  // place.
  DropActions Actions() {
    DropActions a;
    // Logs the button set and the first 20 characters of the text, so later wording can change
    // without breaking the table. With no answers left, the reply is OK.
    a.ask = [this](const std::string& text, int set, int) {
      calls.push_back("ask " + std::to_string(set) + " " + text.substr(0, 20));
      if (answers.empty()) return kResultOk;
      const int r = answers.front();
      answers.pop_front();
      return r;
    };
    a.openModel = [this](const std::string& p) {
      calls.push_back("open " + fs::path(p).filename().string());
      return 1;
    };
    // Logs the bare file name along with the type code, mode and redraw flag. Returning the code
    // reports a nonzero result to the routing.
    a.importByType = [this](int code, const std::string& p, int mode, int redraw) {
      calls.push_back("import " + std::to_string(code) + " " + fs::path(p).filename().string() + " mode " +
                      std::to_string(mode) + " redraw " + std::to_string(redraw));
      return code;
    };
    a.importScale = [this](int arg) {
      calls.push_back("scale " + std::to_string(arg));
      return scaleAnswer;
    };
    a.runScript = [this](const std::string& p) {
      calls.push_back("script " + fs::path(p).filename().string());
      return 1;
    };
    a.loadCfdResults = [this](const std::string& p) {
      calls.push_back("cfd " + fs::path(p).filename().string());
      return 1;
    };
    a.readTextModel = [this](const std::string& p) {
      calls.push_back("text " + fs::path(p).filename().string());
      return 1;
    };
    return a;
  }
};

using Calls = std::vector<std::string>;

TEST(DroppedFiles, RoutedByExtension) {
  // The rows below fill these fields by position, so a new field belongs at the end or in every
  // row.
  struct Case {
    std::vector<std::string> files;
    bool ctrl;
    std::deque<int> answers;
    int scale;
    Calls expected;
  };
  // Exactly the 20 characters that the ask function keeps; a longer text here would never match.
  const std::string single = "ask 1 ERROR: Only single f";
  // The rows also fix that letter case in an extension does not matter: b.OLX counts as a second
  // model and site.JPG as a picture. Where several files are imported, only the last carries
  // redraw 1, so the canvas is drawn once for the whole drop.
  const std::vector<Case> cases = {
      // Two models: asked once, the first only.
      {{"/m/a.olx", "/m/b.OLX"}, false, {}, 6, {single, "open a.olx"}},
      {{"/m/a.olx", "/m/b.olx"}, false, {kResultCancel}, 6, {single}},
      // Three DXF files are all added, the redraw after the last.
      {{"/d/1.dxf", "/d/2.dxf", "/d/3.dxf"},
       false, {}, 6,
       {"import 11 1.dxf mode 0 redraw 0", "import 11 2.dxf mode 0 redraw 0", "import 11 3.dxf mode 0 redraw 1"}},
      // One DXF: Import, Open or Cancel; Open replaces the model.
      {{"/d/1.dxf"}, false, {kResultNo}, 6, {"ask 67 You can either impor", "import 11 1.dxf mode 1 redraw 1"}},
      {{"/d/1.dxf"}, false, {kResultCancel}, 6, {"ask 67 You can either impor"}},
      // A 3DS then a DXF: the scale question once; Open replaces with the
      // first only.
      {{"/d/a.3ds", "/d/b.dxf"}, false, {}, 7,
       {"scale 0", "import 12 a.3ds mode 1 redraw 0", "import 11 b.dxf mode 0 redraw 1"}},
      // A grid with Ctrl: no question.
      {{"/g/a.grd"}, true, {}, 6, {"import 6 a.grd mode 0 redraw 1"}},
      {{"/g/a.grd"}, false, {kResultCancel}, 6, {"ask 1 This will overwrite "}},
      {{"/p/site.JPG"}, false, {}, 6, {"import 32 site.JPG mode 0 redraw 1"}},
      {{"/p/old.zon"}, false, {}, 6, {"import 9 old.zon mode 1 redraw 1"}},
      {{"/w/london.wea"}, false, {}, 6, {"import 20 london.wea mode 0 redraw 1"}},
      {{"/s/run.scr"}, false, {}, 6, {"script run.scr"}},
      {{"/c/CFD_OUTPUT_1"}, false, {}, 6, {"cfd CFD_OUTPUT_1"}},
      {{"/x/thing.xyz"}, false, {}, 6, {"ask 1 thing.xyz\n\nThe exten", "text thing.xyz"}},
      {{"/x/thing.xyz"}, false, {kResultCancel}, 6, {"ask 1 thing.xyz\n\nThe exten"}},
  };
  for (const Case& c : cases) {
    // A new log for every row, so calls and unused answers do not carry over to the next.
    DropLog log;
    log.answers = c.answers;
    log.scaleAnswer = c.scale;
    DropActions a = log.Actions();
    RouteDroppedFiles(c.files, c.ctrl, a);
    // Compares the complete list, so an extra call fails as surely as a missing one. The first
    // file names the failing row, which is why each row needs at least one file.
    EXPECT_EQ(log.calls, c.expected) << c.files[0];
  }
}

TEST(DroppedFiles, ADropEventOnTheWindowReachesTheRouting) {
  QWidget window;
  DropLog log;
  auto* filter = new FileDropFilter(&window, log.Actions());
  (void)filter;
  // A plain QWidget does not accept drops by default, so the filter must have switched this on.
  EXPECT_TRUE(window.acceptDrops());
  QMimeData data;
  // The file need not exist: the log's openModel only records the name.
  data.setUrls({QUrl::fromLocalFile("/m/house.olx")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_EQ(log.calls, Calls{"open house.olx"});
}

TEST(DroppedFiles, ADroppedModelOpensThroughTheFileCommands) {
  ProgramParts p;
  // Joins the routing to the real commands in place of the log. Questions would go to boxes, which
  // answers OK.
  DropActions a = MakeDropActions(*p.fileCommands, p.parts->IO(), p.messages, p.dispatcher);
  RouteDroppedFiles({Sample("box_room")}, false, a);
  EXPECT_GT(p.model.GetObjectCount(), 0);
  EXPECT_EQ(p.fileCommands->CurrentPath(), Sample("box_room"));

  // A dropped JPEG becomes the background and is drawn.
  const std::string picture = InTestFolder("site.jpg");
  QImage site(64, 48, QImage::Format_RGB32);
  site.fill(Qt::darkGreen);
  ASSERT_TRUE(site.save(QString::fromStdString(picture), "jpg"));
  BackgroundImage background;
  p.sketch.background = &background;
  // Replaces the hook that a dropped picture reaches, so the image is loaded into the local
  // background object that the sketch now points to. It must be set before the drop is routed.
  p.parts->IO().loadBackground = [&](const std::string& path) { return background.Load(p.model, path); };
  int redrawn = 0;
  p.parts->IO().loadedRedraw = [&](bool) {
    ++redrawn;
    p.canvas.Redraw(1);
  };
  RouteDroppedFiles({picture}, false, a);
  EXPECT_TRUE(background.IsLoaded());
  EXPECT_EQ(p.model.backgroundShown, 1);
  // A single file is also the last one, so its import asks for one redraw, no more.
  EXPECT_EQ(redrawn, 1);
}

// --- Keys.

TEST(KeyTables, FunctionKeysAndCtrlLetters) {
  using P = CommandPair;
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                              ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F4, none), (P{8030, -1}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F4, Qt::ShiftModifier), (P{8032, -1}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F4, ctrl), (P{5052, -1}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F4, Qt::AltModifier), (P{-1, 0}));
  // The second number is the view kind that command 3010 takes: 2 is the front view.
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F7, none), (P{3010, 2}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F9, ctrl), (P{8000, 2}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F10, ctrl), (P{8000, 4}));
  EXPECT_EQ(FunctionKeyCommand(Qt::Key_F3, ctrl), (P{4001, -1}));
  EXPECT_FALSE(FunctionKeyCommand(Qt::Key_A, none));

  KeyFacts f;
  // Digits count from 1 and places from 0, so Ctrl+3 stores the view in place 2.
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_3, ctrl, f), (P{3041, 2}));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_F, ctrl, f), (P{3022, -1}));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_F, ctrlShift, f), (P{3019, -1}));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_O, ctrl, f), (P{1010, -1}));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_O, ctrlShift, f), (P{5053, 16}));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_H, ctrlShift, f), (P{5053, 128}));
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_H, ctrl, f));
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_O, none, f));
  // The same digit on the number pad is left alone, even with Ctrl held.
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_3, ctrl | Qt::KeypadModifier, f));
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_Z, ctrlShift, f), (P{3000, -1}));
  // The facts are changed step by step and stay changed for the lines that follow. This one blocks
  // only Ctrl+Z; with Shift held the key gives command 3000 either way.
  f.undoAvailable = false;
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_Z, ctrl, f));  // nothing to undo
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_Z, ctrlShift, f), (P{3000, -1}));
  f.entryHasFocus = false;  // copy and paste belong to the focused edit
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_C, ctrl, f));
  EXPECT_FALSE(CtrlKeyCommand(Qt::Key_V, ctrl, f));
  // With Shift, C is a different command and does not depend on which field has the focus.
  EXPECT_EQ(CtrlKeyCommand(Qt::Key_C, ctrlShift, f), (P{5051, -1}));
  EXPECT_FALSE(EntryKeyCommand(Qt::Key_Delete, none, f));
  f.entryHasFocus = true;
  EXPECT_EQ(EntryKeyCommand(Qt::Key_Return, ctrl, f), (P{7000, -1}));
  EXPECT_EQ(EntryKeyCommand(Qt::Key_Delete, none, f), (P{2013, -1}));
  EXPECT_FALSE(EntryKeyCommand(Qt::Key_Return, none, f));
}

// The cancelling methods change the state as well as logging, so the next CancelStep sees the
// result of the one before, as with a real cursor.
struct FakeCursor : EditingCursor {
  int tool = 0, drag = 0, objects = 0, nodes = 0;
  bool nodeEditing = false, zooming = false;
  std::vector<std::string> calls;
  int ToolMode() const override { return tool; }
  int DragState() const override { return drag; }
  bool Zooming() const override { return zooming; }
  void CancelZoom() override { zooming = false, calls.push_back("zoom off"); }
  bool NodeEditing() const override { return nodeEditing; }
  int SelectedNodes() const override { return nodes; }
  int SelectedObjects() const override { return objects; }
  void DeselectNodes() override { nodes = 0, calls.push_back("nodes off"); }
  void LeaveNodeMode() override { nodeEditing = false, calls.push_back("node mode off"); }
  void DeselectObjects() override { objects = 0, calls.push_back("objects off"); }
  void EndTool() override { tool = 0, drag = 0, calls.push_back("end tool"); }
  // Clears only the drag and keeps the tool, whereas EndTool clears both.
  void CancelAction() override { drag = 0, calls.push_back("cancel action"); }
};

TEST(EscCascade, OneStepAtATime) {
  FakeCursor c;
  CancelStepHost h;
  int resets = 0;
  h.resetPanels = [&] { ++resets; };
  c.objects = 3;
  EXPECT_EQ(CancelStep(c, h), 4);
  EXPECT_EQ(c.calls, Calls{"objects off"});
  c.calls.clear();
  CancelStep(c, h);  // a second Esc: only the panels
  EXPECT_TRUE(c.calls.empty());
  // The panels are reset at every step, including the second one, which found nothing to cancel.
  EXPECT_EQ(resets, 2);

  // A running drag comes before the selection: this step stops the drag and the two objects stay
  // selected.
  c.tool = 100, c.drag = 5, c.objects = 2;  // a transform drag
  CancelStep(c, h);
  EXPECT_EQ(c.calls, Calls{"cancel action"});
  EXPECT_EQ(c.objects, 2);

  c.calls.clear();
  // The selected nodes go first and node editing ends at the second step. The two objects are
  // still selected from above, yet neither step touches them.
  c.tool = 100, c.drag = 0, c.nodeEditing = true, c.nodes = 2;
  CancelStep(c, h);
  CancelStep(c, h);
  EXPECT_EQ(c.calls, (Calls{"nodes off", "node mode off"}));

  c.calls.clear();
  // Tool 100 and the selected objects are still set, so the result 2 shows that the zoom is dealt
  // with before them.
  c.zooming = true;
  EXPECT_EQ(CancelStep(c, h), 2);
  h.contextHelp = true;
  int left = 0;
  h.leaveContextHelp = [&] { ++left; };
  EXPECT_EQ(CancelStep(c, h), 1);
  EXPECT_EQ(left, 1);
}

TEST(KeyRouting, KeysOnTheWindowReachTheDispatcher) {
  QWidget window;
  CommandDispatcher d;
  std::vector<std::pair<int, int>> ran;
  for (int c : {3010, 8030, 1010, 2000, 3000})
    d.Bind(c, [&ran, c](int a) {
      // The command number is captured by value because the loop variable changes; the list is
      // captured by reference so that all bindings write to the same one.
      ran.emplace_back(c, a);
      return Direct(1);
    });
  Canvas3DClass view;
  view.SetCanvasSize(200, 100);
  KeyRouter router(&window, d, &view);
  // Makes plain Ctrl+Z yield no command. Five keys are pressed below but only four commands run,
  // and the 3000 in the list comes from Ctrl+Shift+Z.
  router.Facts().undoAvailable = false;
  QTest::keyClick(&window, Qt::Key_F5);
  QTest::keyClick(&window, Qt::Key_F4);
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{3010, 0}, {8030, -1}, {1010, -1}, {3000, -1}}));
  int stored = 0;
  router.storeView = [&] { ++stored; };
  QTest::keyClick(&window, Qt::Key_Home);
  EXPECT_EQ(stored, 1);
}

TEST(KeyRouting, CtrlTabRaisesAToolWindowElseStepsThePanelPage) {
  QWidget window;
  CommandDispatcher d;
  KeyRouter router(&window, d, nullptr);
  bool logOpen = true;
  std::vector<int> steps;
  // True means a tool window was raised and the key is used up, so the panel page must not step.
  router.raiseToolWindow = [&] { return logOpen; };
  router.stepPanelPage = [&](bool back) { steps.push_back(back ? -1 : 1); };
  EXPECT_TRUE(router.RouteKey(Qt::Key_Tab, Qt::ControlModifier));
  EXPECT_TRUE(steps.empty());
  logOpen = false;
  router.RouteKey(Qt::Key_Tab, Qt::ControlModifier);
  // Qt reports Tab with Shift as Key_Backtab, so the router has to know both keys to step
  // backwards.
  router.RouteKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(steps, (std::vector<int>{1, -1}));
  EXPECT_FALSE(router.RouteKey(Qt::Key_Tab, Qt::NoModifier));
}

TEST(KeyRouting, FunctionKeysComeBeforeMenuShortcutsAndEditsKeepTheirKeys) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* other = new QWidget(&window);
  other->setFocusPolicy(Qt::StrongFocus);
  QAction* item = new QAction("Isolate Current Zone", &window);
  // The same key as the router's own F4 command, so the two compete: exactly one of ran and
  // itemRuns may grow.
  item->setShortcut(QKeySequence(Qt::Key_F4));
  window.addAction(item);
  int itemRuns = 0;
  QObject::connect(item, &QAction::triggered, [&] { ++itemRuns; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  CommandDispatcher d;
  std::vector<int> ran;
  d.Bind(8030, [&](int) {
    ran.push_back(8030);
    return Direct(1);
  });
  Canvas3DClass view;
  view.SetCanvasSize(200, 100);
  KeyRouter router(&window, d, &view);
  int stored = 0;
  router.storeView = [&] { ++stored; };
  other->setFocus();
  QTest::keyClick(other, Qt::Key_F4);
  EXPECT_EQ(ran, std::vector<int>{8030});
  EXPECT_EQ(itemRuns, 0);
  QTest::keyClick(other, Qt::Key_Home);
  EXPECT_EQ(stored, 1);
  edit->setFocus();
  // setText leaves the caret at the end, position 3, so position 0 afterwards proves that Home
  // reached the edit.
  edit->setText("abc");
  QTest::keyClick(edit, Qt::Key_Home);  // the caret moves; the view stays
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST(FollowMouseTest, TypedCoordinatesStayUntilTheMouseMovesFarEnough) {
  FollowMouse f;
  f.Move(100, 100, 10.0f);
  f.StopForTyping();  // Tab in a coordinate edit
  // From 100, 100 this is 20 along each axis, just the limit of 2 * 10, so the typed values stay.
  // The straight distance is about 28, so the limit applies to each axis separately. The next move
  // is 21 away in y and following resumes.
  f.Move(120, 80, 10.0f);  // within twice the snap radius
  EXPECT_FALSE(f.Following());
  f.Move(100, 121, 10.0f);
  EXPECT_TRUE(f.Following());
}

TEST(CanvasHintsTest, RightPressShowsTheNavigationHintByViewKind) {
  QWidget w;
  Canvas3DClass view;
  view.view.kind = 3;
  std::vector<std::string> shown;
  // Given a plain QWidget, so the hints depend only on the mouse events and the view kind, not on
  // a real canvas widget.
  CanvasHints hints(&w, view, [&](const char* t) { shown.push_back(t); });
  SendMouse(&w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {5, 5});
  SendMouse(&w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {5, 5});
  view.view.kind = 0;
  SendMouse(&w, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {5, 5});
  ASSERT_EQ(shown.size(), 3u);
  // rfind with position 0 tests only how the text begins, so the rest of the hint may change.
  EXPECT_EQ(shown[0].rfind("Rotate view - hold CTRL to pan", 0), 0u);
  // The release shows an empty text, which takes the hint away; that makes three entries for two
  // presses and one release.
  EXPECT_EQ(shown[1], "");
  EXPECT_EQ(shown[2], "Pan view...");
}

}  // namespace
