#pragma once
// Answers the solar profile dialog (Sun-Paths > as Solar Profile...) that
// the next command opens as a user would: 1st June to 31st August, 9:00 to
// 15:00, OK. `seen` turns true once the dialog was there to answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTimer>

#include "analysis/solar/ui/shading_design_dialogs.h"

inline void AnswerSolarProfileJuneToAugust(bool& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* d = qobject_cast<SolarProfileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->findChild<QSlider*>("TrackBarStart")->setValue(151);  // 1st June
    d->findChild<QSlider*>("TrackBarStop")->setValue(242);   // 31st August
    d->findChild<QSlider*>("TrackBarTimeStart")->setValue(9);
    d->findChild<QSlider*>("TrackBarTimeStop")->setValue(15);
    d->accept();
  });
}
