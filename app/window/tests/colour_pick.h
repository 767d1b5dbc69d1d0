#pragma once
// Picks a colour as the user does: a click on the colour panel `caption` of
// a dialog, and the colour dialog it opens answered with `colour`.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QPushButton>
#include <QTimer>

namespace olx::app::test_support {

inline void PickPanelColour(QWidget& dialog, const char* caption, QColor colour) {
  QPushButton* panel = nullptr;
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == caption) panel = b;
  ASSERT_NE(panel, nullptr) << caption;
  QTimer::singleShot(0, [colour] {
    auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    chooser->setCurrentColor(colour);
    chooser->accept();
  });
  panel->click();
}

}  // namespace olx::app::test_support
