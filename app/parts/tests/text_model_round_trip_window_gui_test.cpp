// The sample house written by File > Export as an ASCII model (".mod") and
// read back by File > Open under that type: every window is again the child
// of its wall (so each wall's area leaves its windows out, also after the
// geometry is worked out again), and every group keeps its members.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/window/import_scale_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/vector3d.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct TextModelRoundTrip : MainWindowTest {
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // Answers the next file dialog with `path` under the filter of `pattern`.
  static void Answer(const std::string& pattern, const std::string& path) {
    SetFileDialogFunction([pattern, path](const FileDialogRequest& q) {
      for (std::size_t i = 0; i < q.filters.size(); ++i)
        if (q.filters[i].second == pattern) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
  }
  // Each object as its first node, its parent as its parent's first node
  // (or nothing), its area and its group's first node (or nothing).
  struct Seen {
    Vector3D at;
    bool child = false;
    Vector3D parent;
    float area = 0;
    bool grouped = false;
    Vector3D group;
  };
  std::vector<Seen> SeenObjects() {
    Model3DClass& m = M();
    auto first = [&m](int o) { return m.nodes[m.objects[o].firstNode].position; };
    std::vector<Seen> out;
    for (int i = 0; i < m.objects.Count(); ++i) {
      const ObjectData& o = m.objects[i];
      Seen s;
      s.at = first(i);
      s.child = (o.flags & kObjLinkedChild) && m.IsValidObject(o.link);
      if (s.child) s.parent = first(o.link);
      s.area = o.area;
      s.grouped = m.IsValidObject(o.group) && o.group != i;
      if (s.grouped) s.group = first(o.group);
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(TextModelRoundTrip, ExportedAndOpenedTheWindowsStayInTheirWalls) {
  OpenSample("small_house");
  // Two members of a group (the kitchen's floor and ceiling): a group key
  // names the first of them.
  ASSERT_GE(M().objects.Count(), 10);
  M().objects[8].group = 8;
  M().objects[9].group = 8;
  const std::vector<Seen> before = SeenObjects();
  int children = 0;
  for (const Seen& s : before) children += s.child ? 1 : 0;
  ASSERT_EQ(children, 5) << "the sample's five windows";

  const std::string path = olx::testing::TestFolder() + "/house.mod";
  Answer("*.mod", path);
  program.Dispatcher().DoCommand(cmd::kExport, 0);
  Answer("*.mod", path);
  bool asked = false;
  WhenShown<ImportScaleDialog>([&asked](ImportScaleDialog* d) {
    asked = true;
    if (auto* open = d->findChild<QPushButton*>("ButtonOpen")) open->click();
    if (d->isVisible()) d->reject();
  });
  Do(cmd::kOpen);
  ASSERT_TRUE(asked);
  ASSERT_EQ(M().objects.Count(), int(before.size()));

  auto expectAsBefore = [&](const char* when) {
    const std::vector<Seen> after = SeenObjects();
    for (const Seen& b : before) {
      const Seen* a = nullptr;
      for (const Seen& s : after)
        if (Distance3D(s.at, b.at) < 0.5f && std::fabs(s.area - b.area) < 0.5f) a = &s;
      ASSERT_NE(a, nullptr) << when << ": the object at " << b.at.x << " " << b.at.y << " " << b.at.z;
      EXPECT_EQ(a->child, b.child) << when << " " << b.at.x << " " << b.at.y << " " << b.at.z;
      if (a->child && b.child) {
        EXPECT_LT(Distance3D(a->parent, b.parent), 0.5f) << when;
      }
      EXPECT_NEAR(a->area, b.area, 0.001f) << when << " " << b.at.x << " " << b.at.y << " " << b.at.z;
      EXPECT_EQ(a->grouped, b.grouped) << when << " " << b.at.x << " " << b.at.y << " " << b.at.z;
      if (a->grouped && b.grouped) {
        EXPECT_LT(Distance3D(a->group, b.group), 0.5f) << when;
      }
    }
  };
  expectAsBefore("opened");
  // The walls' areas leave their windows out when worked out again too.
  for (int i = 0; i < M().objects.Count(); ++i) M().UpdateObjectGeometry(i);
  expectAsBefore("worked out again");
}

}  // namespace
