/*
 * Drives imports and exports by file code and checks the returned code (0 on refusal), the files
 * left on disk and the notifications sent. The fixture wires an ImportExportContext to counters
 * and recording callbacks, so a test reads the outcome from those and needs no window. Foreign
 * readers and writers stay unset until a test calls GiveForeign, which separates the refused cases
 * from the handled ones. The first two tests use no context: they check the table of codes, routes
 * and forced extensions that the later tests build on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/file_commands.h"
#include "app/import_export.h"
#include "app/tests/files_fixture.h"

using namespace olx::app;
using namespace olx::app::testing;

namespace {

struct ImportExportTest : ::testing::Test, FilesFixtureParts {
  // SetUp points this at the fixture's own parts. A test may swap a member before a call, as the
  // ASCII round trip does with model.
  ImportExportContext io;
  // Code and path of each foreign call, in call order. The writer's path is the one after its
  // extension has been forced.
  std::vector<std::pair<int, std::string>> foreignReads, foreignWrites;
  std::vector<int> optionDialogs;
  // 1 accepts the options dialog and 2 cancels it. The callback reads this at each call, so a test
  // can change the answer between two imports.
  int optionAnswer = 1;
  int replaced = 0, redrawn = 0;

  void SetUp() override {
    io.model = &model;
    io.messages = &messages;
    io.project = &files.Project();
    io.text.elements = &elements;
    io.modelReplaced = [this] { ++replaced; };
    io.loadedRedraw = [this](bool) { ++redrawn; };
    io.optionsDialog = [this](int code, int) {
      optionDialogs.push_back(code);
      return optionAnswer;
    };
  }
  // Claims a foreign handler for every code and reports success (1) from both directions. A test
  // that needs a failing reader overwrites foreignReader afterwards.
  void GiveForeign() {
    io.hasForeign = [](int, bool) { return true; };
    io.foreignReader = [this](int code, const std::string& p, int) {
      foreignReads.emplace_back(code, p);
      return 1;
    };
    io.foreignWriter = [this](int code, const std::string& p) {
      foreignWrites.emplace_back(code, p);
      return 1;
    };
  }
  // A failed ASSERT returns only from this helper: the failure is recorded, but the calling test
  // body carries on.
  void ReadSample(const std::string& name) { ASSERT_TRUE(files.Read(SamplePath(name), model)); }
};

// Extension -> code -> what each direction does in this build.
struct ExportRouteCase {
  const char* file;
  int code;
  Route import;
  Route exportRoute;
};
// The mixed letter case in a.OLX, a.Dxf and a.JPEG requires a lookup that ignores case. Two
// extensions may share one code: mod and txt both give the ASCII model, plt and hgl both give
// HPGL. The last row stands for an extension nobody knows, which yields 0.
const ExportRouteCase kRoutes[] = {
    {"a.OLX", kFileModel, Route::kNone, Route::kNone},
    {"a.zon", kFileOldModel, Route::kHere, Route::kNone},
    {"a.mod", kFileAsciiModel, Route::kHere, Route::kHere},
    {"a.txt", kFileAsciiModel, Route::kHere, Route::kHere},
    {"a.Dxf", kFileDxf, Route::kPending, Route::kPending},
    {"a.3ds", kFile3ds, Route::kPending, Route::kNone},
    {"a.stl", kFileStl, Route::kHere, Route::kNone},
    {"a.rad", kFileRadiance, Route::kHere, Route::kPending},
    {"a.plt", kFileHpgl, Route::kPending, Route::kNone},
    {"a.hgl", kFileHpgl, Route::kPending, Route::kNone},
    {"a.ray", kFileRays, Route::kPending, Route::kPending},
    {"a.grd", kFileGrid, Route::kPending, Route::kPending},
    {"a.wea", kFileWeather, Route::kPending, Route::kNone},
    {"a.bmp", kFileBitmap, Route::kHere, Route::kHere},
    {"a.JPEG", kFileJpeg, Route::kHere, Route::kHere},
    {"a.scr", kFileScript, Route::kHere, Route::kNone},
    {"a.xyz", 0, Route::kNone, Route::kNone},
};

TEST(FileTypeTable, ExtensionsCodesAndRoutes) {
  for (const ExportRouteCase& c : kRoutes) {
    EXPECT_EQ(CodeForExtension(c.file), c.code) << c.file;
    // Code 0 has no table entry to look up, so the routes of that row are not compared.
    if (c.code == 0) continue;
    const FileTypeInfo* t = FindFileType(c.code);
    ASSERT_NE(t, nullptr) << c.file;
    EXPECT_EQ(t->import, c.import) << c.file;
    EXPECT_EQ(t->exportRoute, c.exportRoute) << c.file;
  }
  // Every code the dialogs offer is in the table (99 is the catch-all).
  for (int code : kExportFilterCodes) EXPECT_TRUE(code == kFileAll || FindFileType(code)) << code;
  for (int code : kImportFilterCodes) EXPECT_TRUE(code == kFileAll || FindFileType(code)) << code;
}

TEST(FileTypeTable, ForcedExportExtensions) {
  // Only the suffix is swapped; folder and stem stay as given.
  EXPECT_EQ(ExportPathFor(kFileVrml, "/t/view.txt"), "/t/view.wrl");
  EXPECT_EQ(ExportPathFor(kFileRays, "/t/r.dat"), "/t/r.ray");
  EXPECT_EQ(ExportPathFor(kFileAsciiModel, "/t/house.txt"), "/t/house.mod");
  EXPECT_EQ(ExportPathFor(kFileFormattedText, "/t/data.txt"), "/t/data.txt");  // no writer: nothing forced
  EXPECT_EQ(ExportPathFor(kFileEnergyPlus, "/t/b.idf"), "/t/b.idf");
  // The forced spelling is jpg, although the lookup accepts jpeg as well.
  EXPECT_EQ(ExportPathFor(kFileJpeg, "/t/v.png"), "/t/v.jpg");
}

TEST_F(ImportExportTest, PendingReadersAreRefusedWithTheirNameAndChangeNothing) {
  ReadSample("box_room");
  const int objects = model.GetObjectCount();
  // These are the codes with a kPending import route in kRoutes. As no foreign reader is set, each
  // must end in exactly one message box.
  for (int code : {kFileRays, kFileGrid, kFileDxf, kFile3ds, kFileWeather, kFileHpgl}) {
    boxes.texts.clear();
    // Mode 1 asks for replacement, so a refusal that came after the model was touched would show
    // up in the object count or the counters below.
    EXPECT_EQ(ImportFileByType(io, code, "/nowhere/f", 1, 1), 0) << code;
    ASSERT_EQ(boxes.texts.size(), 1u) << code;
    EXPECT_NE(boxes.texts[0].find(FindFileType(code)->kind), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("not available"), std::string::npos);
  }
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(replaced + redrawn, 0);
}

TEST_F(ImportExportTest, ForeignReadersAreCalledAndACancelledDxfDialogReadsNothing) {
  GiveForeign();
  // 3DS goes straight to the reader. Only DXF asks for options first, which is why optionDialogs
  // ends up with two DXF entries and none for 3DS.
  EXPECT_EQ(ImportFileByType(io, kFile3ds, "/m/a.3ds", 0, 1), kFile3ds);
  optionAnswer = 2;  // Cancel
  EXPECT_EQ(ImportFileByType(io, kFileDxf, "/m/a.dxf", 0, 1), 0);
  optionAnswer = 1;
  EXPECT_EQ(ImportFileByType(io, kFileDxf, "/m/b.dxf", 1, 1), kFileDxf);
  // Three imports give two reads: a.3ds and b.dxf. The cancelled a.dxf never reached the reader,
  // so b.dxf sits at index 1.
  ASSERT_EQ(foreignReads.size(), 2u);
  EXPECT_EQ(foreignReads[1].second, "/m/b.dxf");
  EXPECT_EQ(optionDialogs, (std::vector<int>{kFileDxf, kFileDxf}));
  EXPECT_EQ(replaced, 1);  // only the replacing read
  // Both completed reads redraw, whether they add or replace; the cancelled one does not.
  EXPECT_EQ(redrawn, 2);
}

TEST_F(ImportExportTest, AsciiModelWrittenAndImportedAddsTheSameObjects) {
  ReadSample("small_house");
  const int objects = model.GetObjectCount(), nodes = model.GetNodeCount();
  ASSERT_GT(objects, 0);
  const std::string out = TestPath("house.txt");
  // The ASCII model always gets the extension "mod".
  EXPECT_EQ(ExportFileByType(io, kFileAsciiModel, out), kFileAsciiModel);
  const std::string written = TestPath("house.mod");
  ASSERT_TRUE(std::filesystem::exists(written));
  EXPECT_FALSE(std::filesystem::exists(out));

  // A second model with its own interface takes the import. Its counts then come from the file
  // alone, and event 289 cannot be confused with one that the fixture's ui received.
  Model3DClass fresh;
  RecordingInterface freshUi;
  fresh.SetInterface(&freshUi);
  fresh.SetMessageSink(&messages);
  fresh.NewModel();
  io.model = &fresh;
  EXPECT_EQ(ImportFileByType(io, kFileAsciiModel, written, 0, 1), kFileAsciiModel);
  EXPECT_EQ(fresh.GetObjectCount(), objects);
  EXPECT_EQ(fresh.GetNodeCount(), nodes);
  EXPECT_TRUE(freshUi.Saw(289));
  EXPECT_EQ(replaced, 0);  // added, not replaced
}

TEST_F(ImportExportTest, PendingWritersAreRefusedNotWrittenAsAnotherFormat) {
  ReadSample("box_room");
  for (int code : {kFileDxf, kFileVrml, kFileRadiance, kFileEnergyPlus, kFileHtb2, kFileCfdGeometry}) {
    const std::string out = TestPath("x" + std::to_string(code) + ".out");
    EXPECT_EQ(ExportFileByType(io, code, out), 0) << code;
    EXPECT_FALSE(std::filesystem::exists(ExportPathFor(code, out))) << code;
    // A fallback to the ASCII model writer would leave its file here.
    EXPECT_FALSE(std::filesystem::exists(TestPath("x" + std::to_string(code) + ".mod"))) << code;
  }
  // The boxes are not cleared inside the loop, so the refusal from the VRML round can still be
  // found.
  EXPECT_TRUE(boxes.SawText("VRML scene"));
  // With a foreign writer present the same VRML code succeeds, and the writer is handed v.wrl
  // although the caller asked for v.txt.
  GiveForeign();
  EXPECT_EQ(ExportFileByType(io, kFileVrml, TestPath("v.txt")), kFileVrml);
  ASSERT_EQ(foreignWrites.size(), 1u);
  EXPECT_EQ(foreignWrites[0].second, TestPath("v.wrl"));
}

// A type nothing writes (import-only, a library, an unknown number) is
// refused by name; no file appears under its name or as a ".mod" beside it.
TEST_F(ImportExportTest, TypesWithoutAWriterAreRefusedAndWriteNothing) {
  ReadSample("box_room");
  // Each row pairs a code with the words its refusal must contain. For 77 the message falls back
  // to the number itself.
  const struct {
    int code;
    const char* named;
  } cases[] = {
      {kFileFormattedText, "formatted text data"}, {kFileIes, "IES photometry file"},
      {kFile3ds, "3D Studio file"},                {kFileStl, "stereolithography file"},
      {kFileHtml, "HTML page"},                    {kFileMaterialLibrary, "material library"},
      {kFileScript, "script file"},                {77, "File type 77"},
  };
  for (const auto& c : cases) {
    boxes.texts.clear();
    const std::string out = TestPath("none" + std::to_string(c.code) + ".txt");
    EXPECT_EQ(ExportFileByType(io, c.code, out), 0) << c.code;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.code;
    EXPECT_NE(boxes.texts[0].find(c.named), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("is not an export format of ORIELUX."), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(std::filesystem::exists(out)) << c.code;
    EXPECT_FALSE(std::filesystem::exists(TestPath("none" + std::to_string(c.code) + ".mod"))) << c.code;
  }
  EXPECT_TRUE(foreignWrites.empty());
}

// A climate read moves no view: the site labels are written again (event
// 208) and nothing is fitted, redrawn or replaced, in either mode.
TEST_F(ImportExportTest, AWeatherFileRewritesTheSiteLabelsAndLeavesTheView) {
  GiveForeign();
  // Mode 0 adds and mode 1 replaces for models; a weather file must behave alike in both.
  for (int mode : {0, 1}) {
    ui.events.clear();
    EXPECT_EQ(ImportFileByType(io, kFileWeather, "/w/site.wea", mode, 1), kFileWeather);
    EXPECT_TRUE(ui.Saw(208)) << mode;
    EXPECT_FALSE(ui.Saw(289)) << mode;
  }
  EXPECT_EQ(redrawn, 0);
  EXPECT_EQ(replaced, 0);
  // hasForeign still answers true, so the call does reach the reader, and it is the reader's 0
  // that holds back event 208.
  io.foreignReader = [](int, const std::string&, int) { return 0; };  // the reader refused it
  ui.events.clear();
  EXPECT_EQ(ImportFileByType(io, kFileWeather, "/w/bad.wea", 0, 1), 0);
  EXPECT_FALSE(ui.Saw(208));
}

TEST_F(ImportExportTest, BackgroundPicturesSetTheShownFlagOnlyWhenLoaded) {
  int loads = 0;
  bool works = false;
  // The lambda captures by reference, so flipping works changes the second load. The first returns
  // 0 and leaves backgroundShown at 0; the second returns 1 and sets it.
  io.loadBackground = [&](const std::string&) {
    ++loads;
    return works ? 1 : 0;
  };
  EXPECT_EQ(ImportFileByType(io, kFileJpeg, "/p/site.jpg", 0, 1), 0);
  EXPECT_EQ(model.backgroundShown, 0);
  works = true;
  EXPECT_EQ(ImportFileByType(io, kFileJpeg, "/p/site.jpg", 0, 1), kFileJpeg);
  EXPECT_EQ(model.backgroundShown, 1);
  // Two loads but one redraw: the failed load causes none.
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(loads, 2);
}

TEST_F(ImportExportTest, ABrokenOldModelLeavesTheModelAndNotifiesNothing) {
  ReadSample("box_room");
  const int objects = model.GetObjectCount();
  const std::string bad = TestPath("broken.zon");
  // The text opens with the same 15 characters as a good file, so recognising the version is not
  // enough to accept it. The temporary stream closes at the end of this statement, which puts the
  // text on disk before the import opens the file.
  std::ofstream(bad) << "ORIELUX_ver3.00 but nothing after it";
  ui.events.clear();
  EXPECT_EQ(ImportFileByType(io, kFileOldModel, bad, 0, 1), 0);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_FALSE(ui.Saw(289));
  EXPECT_EQ(replaced, 0);
}

// An old zone model always replaces the open one, even through the
// adding (import) mode: the caption goes back to the title and 289 is sent.
TEST_F(ImportExportTest, AnOldZoneModelReplacesTheModelEvenWhenImported) {
  ReadSample("box_room");
  ASSERT_GT(model.GetObjectCount(), 0);
  // The file is 28 bytes: a 16-byte header holding the 15-character version text and one zero,
  // then a 12-byte end record that starts with ENDv000. No object lies between them, so a
  // successful read must leave a count of 0.
  std::string bytes(16, '\0');
  std::memcpy(bytes.data(), "ORIELUX_ver3.00", 15);
  std::string end(12, '\0');
  std::memcpy(end.data(), "ENDv000", 7);
  const std::string path = TestPath("empty.zon");
  // Streaming a std::string writes its whole length, zero bytes included; a C string would stop at
  // the first zero.
  std::ofstream(path, std::ios::binary) << bytes + end;
  model.modified = 0;
  ui.events.clear();
  EXPECT_EQ(ImportFileByType(io, kFileOldModel, path, 0, 1), kFileOldModel) << boxes.texts.size();
  EXPECT_EQ(model.GetObjectCount(), 0) << "the box room was replaced";
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(redrawn, 1);
  EXPECT_TRUE(ui.Saw(289));
}

TEST_F(ImportExportTest, ExportOptionsDialogOnlyForExchangeFormats) {
  // A result of 0 has two meanings: the type has no options dialog, as here, or the dialog was
  // cancelled, as for VRML below. The list of dialogs shown tells them apart.
  EXPECT_EQ(ShowExportOptionsDialog(io, kFileBitmap, 0), 0);
  EXPECT_TRUE(optionDialogs.empty());
  optionAnswer = 2;
  EXPECT_EQ(ShowExportOptionsDialog(io, kFileVrml, 1), 0);
  optionAnswer = 1;
  EXPECT_EQ(ShowExportOptionsDialog(io, kFilePovRay, 0), 1);
  EXPECT_EQ(optionDialogs, (std::vector<int>{kFileVrml, kFilePovRay}));
}

}  // namespace
