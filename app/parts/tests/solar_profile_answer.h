#pragma once
// Answers the solar profile dialog (Sun-Paths > as Solar Profile...) that
// the next command opens as a user would: the dates and hours given, or 1st
// June to 31st August, 9:00 to 15:00 for the summer, OK. `seen` turns true once the
// dialog was there to answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTimer>

#include "analysis/solar/ui/shading_design_dialogs.h"

// The slider positions as the dialog has them: days 0..364, whole hours.
inline void AnswerSolarProfile(bool& seen, int startDay, int stopDay, int fromHour, int toHour) {
  QTimer::singleShot(0, [&seen, startDay, stopDay, fromHour, toHour] {
    auto* d = qobject_cast<SolarProfileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->findChild<QSlider*>("TrackBarStart")->setValue(startDay);
    d->findChild<QSlider*>("TrackBarStop")->setValue(stopDay);
    d->findChild<QSlider*>("TrackBarTimeStart")->setValue(fromHour);
    d->findChild<QSlider*>("TrackBarTimeStop")->setValue(toHour);
    d->accept();
  });
}

inline void AnswerSolarProfileJuneToAugust(bool& seen) {
  AnswerSolarProfile(seen, 151, 242, 9, 15);  // 1st June to 31st August
}
