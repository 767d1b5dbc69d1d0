// The " Highlight Space " title of the results page answers a click as the
// manager's BLD button does: the building file named in the topology file
// goes into the text view, the building label takes its path.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "testing/test_folder.h"
#include "tools/results/tests/support/sample_results.h"
#include "tools/results/ui/heatlens_window.h"

using namespace heatlens;
using heatlens::testing::SampleFolder;
using heatlens::testing::WriteSample;

TEST(HeatlensHighlightSpaceTitle, AClickOnTheTitleOpensTheBuildingFile) {
  const std::string top = WriteSample("highlight/house.top", std::string("BUILDING FILE 'house.bld'\nSERVICES FILE 'house.srv'\n"));
  WriteSample("highlight/house.bld", std::string("building block\n"));
  WriteSample("highlight/house.srv", std::string("services\n"));
  std::vector<QString> said;
  HeatlensWindow w;
  w.box = [&said](QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                  QMessageBox::StandardButton defaultButton) {
    said.push_back(caption + ": " + text);
    return defaultButton;
  };
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.OpenFileByType(QString::fromStdString(top)));
  EXPECT_EQ(w.FileLabel()->text(), QString::fromStdString(top));
  w.Tabs()->setCurrentIndex(0);
  QGroupBox* group = nullptr;
  for (QGroupBox* g : w.findChildren<QGroupBox*>())
    if (g->title() == " Highlight Space ") group = g;
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->isVisible());
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  ASSERT_FALSE(title.isEmpty());
  // A click beside the title, inside the group, does nothing of the kind.
  QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(group->width() / 2, group->height() - 3));
  EXPECT_EQ(w.FileLabel()->text(), QString::fromStdString(top));
  QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, title.center());
  const QString bld = QString::fromStdString(SampleFolder("highlight") + "/house.bld");
  EXPECT_EQ(w.FileLabel()->text(), bld);
  EXPECT_EQ(w.FileText()->toPlainText(), "building block\n");
  EXPECT_EQ(w.Label("LabelBldFile")->text(), bld);
  EXPECT_TRUE(said.empty()) << said.front().toStdString();
}
