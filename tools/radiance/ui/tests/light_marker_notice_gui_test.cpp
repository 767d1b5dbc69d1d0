// Replacing a light marker when the Radiance folder holds no replmarks: a
// notice (information, "Lumora: Error") and no script written.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/ui/lumora_window.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

struct MarkerNotice {
  QMessageBox::Icon icon;
  QString caption, text;
};

}  // namespace

TEST(LightMarkerNotice, AMissingReplmarksIsANoticeAndWritesNoScript) {
  const std::string folder = NewFolder("marker-notice");
  const std::string radiance = NewFolder("radiance-without-replmarks");
  // The "#LightMarker:" comment names desk_lamp just above the material m, which is how this scene
  // declares a marker for the window to list.
  WriteText(folder + "/a.rad", "#LightMarker: desk_lamp\nvoid plastic m\n0\n0\n5 1 1 1 0 0\n");
  WriteText(folder + "/lamp.rad", "void light bulb\n0\n0\n3 10 10 10\n");
  WriteText(folder + "/one.rif", "scene= a.rad\nview= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\n");
  // Declared before the window, because the box handler keeps a reference to it and the window
  // must be destroyed first.
  std::vector<MarkerNotice> said;
  auto window = std::make_unique<LumoraWindow>();
  // Records each message and answers with its default button, so no modal box waits for a user.
  window->box = [&said](QMessageBox::Icon icon, const QString& caption, const QString& text,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) {
    said.push_back({icon, caption, text});
    return defaultButton;
  };
  window->showDialog = [](QDialog&) { return int(QDialog::Rejected); };
  // Stands in for the file chooser and always picks lamp.rad as the replacement.
  window->chooseOpen = [&](const QString&, const QString&, const QString&, bool) {
    return QStringList{QString::fromStdString(folder + "/lamp.rad")};
  };
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/one.rif")));
  window->State().radianceFolder = radiance;
  // Drops whatever was said while reading the run file, so the count below covers only the
  // replacement.
  said.clear();

  QTest::mouseClick(window->MarkersButton(), Qt::LeftButton);
  ASSERT_EQ(window->ViewList()->count(), 1);
  window->ViewList()->item(0)->setSelected(true);
  // Emitting the signal does not select the item as a real double click would, hence the selection
  // beforehand.
  Q_EMIT window->ViewList()->itemDoubleClicked(window->ViewList()->item(0));

  // Stops here when nothing was said, since said[0] would then be out of range.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].icon, QMessageBox::Information);
  EXPECT_EQ(said[0].caption, "Lumora: Error");
  EXPECT_TRUE(said[0].text.startsWith("Cannot find replmarks")) << said[0].text.toStdString();
  EXPECT_TRUE(said[0].text.endsWith("Command aborted.")) << said[0].text.toStdString();
  EXPECT_FALSE(Exists(folder + "/replmark.sh"));
  window->close();
}
