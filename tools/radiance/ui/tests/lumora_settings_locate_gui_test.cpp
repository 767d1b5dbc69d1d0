// The settings dialog of the run-control program, opened from its tool bar:
// a Radiance folder or viewer program chosen with "Locate..." is kept at
// once, so that Cancel afterwards leaves it in place, while text typed into
// the edits is taken only by OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <string>

#include "tools/radiance/ui/lumora_dialogs.h"
#include "tools/radiance/ui/lumora_window.h"

using namespace lumora;

namespace {

QAction* ToolBarAction(QWidget& window, const QString& text) {
  for (QToolBar* bar : window.findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

TEST(LumoraSettingsLocate, WhatLocateFindsStaysWhenTheDialogIsCancelled) {
  auto window = std::make_unique<LumoraWindow>();
  window->box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                   QMessageBox::StandardButton defaultButton) { return defaultButton; };
  window->State().radianceFolder = "/opt/old-radiance";
  window->State().imageViewer = "/usr/bin/old-viewer";
  QAction* settings = ToolBarAction(*window, "&Settings...");
  ASSERT_NE(settings, nullptr);

  // Each case: what the dialog does before it is closed with Cancel.
  struct Case {
    const char* name;
    bool locateFolder, locateViewer, typeInstead;
    std::string folder, viewer;  // the state afterwards
  } cases[] = {
      {"folder located", true, false, false, "/opt/radiance-6", "/usr/bin/old-viewer"},
      {"viewer located", false, true, false, "/opt/radiance-6", "/usr/bin/xv"},
      {"typed only", false, false, true, "/opt/radiance-6", "/usr/bin/xv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    window->showDialog = [&](QDialog& dialog) {
      auto* d = dynamic_cast<SettingsDialog*>(&dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return int(QDialog::Rejected);
      shown = true;
      EXPECT_EQ(d->windowTitle(), "LUMORA: System Settings");
      d->chooseFolder = [](const QString&) { return QString("/opt/radiance-6/"); };
      d->chooseProgram = [](const QString&) { return QString("/usr/bin/xv"); };
      QList<QPushButton*> locate;
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Locate...") locate << b;
      EXPECT_EQ(locate.size(), 2);
      if (locate.size() != 2) return int(QDialog::Rejected);
      // The folder's button comes first in the dialog, the viewer's below.
      if (locate[0]->mapTo(d, QPoint(0, 0)).y() > locate[1]->mapTo(d, QPoint(0, 0)).y()) std::swap(locate[0], locate[1]);
      if (c.locateFolder) locate[0]->click();
      if (c.locateViewer) locate[1]->click();
      if (c.typeInstead) {
        d->RadianceFolderEdit()->setText("/typed/folder");
        d->ViewerEdit()->setText("/typed/viewer");
      }
      return int(QDialog::Rejected);  // Cancel
    };
    settings->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->State().radianceFolder, c.folder);
    EXPECT_EQ(window->State().imageViewer, c.viewer);
  }
}
