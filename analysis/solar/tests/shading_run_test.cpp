/*
 * Runs the shading calculation on a small house model and checks what it leaves in the table set,
 * the model and the side file. The fixture gives each test a new model, engine and work feedback,
 * with no object holding a table and no earlier side file on disk. The cases are a complete run, a
 * run stopped in advance and a run whose side file cannot be written.
 */
#include "analysis/solar/shading_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/test_folder.h"

namespace {

class ShadingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::BuildHouse(model);
    // Minus one means no table, so after a complete run a mask of zero or more was set by that
    // run.
    for (int k = 0; k < model.GetObjectCount(); ++k) model.objects[k].shadingMask = -1;
    path = olx::testing::TestFolder() + "/house.olx";
    // A side file another test of this process wrote would be taken for
    // this test's.
    std::filesystem::remove(ShadingSidePath(path));
  }
  // Must stay above quiet, which is initialised from it: members are built in declaration order.
  std::atomic<int> stop{0};
  WorkFeedback quiet{stop};
  raytest::ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine{&model};
  std::string path;
};

TEST_F(ShadingRun, TablesForEverySurfaceStampAndSideFile) {
  ShadingTableSet tables;
  const ShadingRunResult r = RunShadingTables(model, engine, tables, -1.0f, 424242, path, quiet);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(r.message.empty()) << r.message;
  EXPECT_EQ(model.adjacencyStamp, 424242);
  int withTable = 0;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    const int t = model.objects[k].shadingMask;
    if (t < 0) continue;
    ++withTable;
    ASSERT_TRUE(tables.IsValidTable(t));
    // The link runs both ways: shadingMask is the table's index and owner is the object's.
    EXPECT_EQ(tables.Table(t)->owner, k);
  }
  EXPECT_GT(withTable, 4);
  EXPECT_EQ(ShadingSidePath("/a/b.c/house.olx"), "/a/b.c/house.shd");
  // The side file loads back by the model's stamp.
  ShadingTableSet loaded;
  ASSERT_TRUE(LoadShadingSideFile(model, path, loaded).Ok());
  ASSERT_EQ(loaded.Count(), tables.Count());
  // 332 bytes is one whole table: 324 one-byte cells, the summary at byte 324 and the owner at
  // byte 328.
  for (int i = 0; i < tables.Count(); ++i) EXPECT_EQ(std::memcmp(loaded.Table(i), tables.Table(i), 332), 0);
  model.adjacencyStamp = 1;
  EXPECT_EQ(LoadShadingSideFile(model, path, loaded).status, ShadingFileStatus::StampMismatch);
}

TEST_F(ShadingRun, EscChangesNothing) {
  ShadingTableSet tables;
  tables.AddTable(0);
  model.objects[0].shadingMask = 0;
  model.adjacencyStamp = 7;
  // Requested before the run, so the table, mask and stamp set above must come through unchanged.
  quiet.RequestStop();
  const ShadingRunResult r = RunShadingTables(model, engine, tables, 0.25f, 99, path, quiet);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(tables.Count(), 1);
  EXPECT_EQ(model.objects[0].shadingMask, 0);
  for (int k = 1; k < model.GetObjectCount(); ++k) EXPECT_EQ(model.objects[k].shadingMask, -1);
  EXPECT_EQ(model.adjacencyStamp, 7);
  EXPECT_FALSE(std::filesystem::exists(ShadingSidePath(path)));
}

TEST_F(ShadingRun, AnUnwritableFolderIsReportedButTheTablesStay) {
  ShadingTableSet tables;
  const ShadingRunResult r =
      RunShadingTables(model, engine, tables, -1.0f, 5, "/no/such/folder/house.olx", quiet);
  // A failed write shows only in the message; the run still counts as done.
  EXPECT_TRUE(r.done);
  EXPECT_FALSE(r.message.empty());
  EXPECT_GT(tables.Count(), 0);
}

}  // namespace
