// The captions of the real main window's dialogs: a label's accelerator
// mark ("&SEDBUK (%):") underlines a letter and moves the focus to its
// field; it is never shown as a bare "&" in the caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/message_catalogue.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DialogAccelerators : MainWindowTest {};

// The labels of a dialog whose "&" would be drawn as text: a mark with no
// field to go to.
std::vector<std::string> BareMarks(QDialog* d) {
  std::vector<std::string> bare;
  for (QLabel* label : d->findChildren<QLabel*>()) {
    const QString text = label->text();
    if (!label->isVisibleTo(d) || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) continue;
    const QString marks = QString(text).replace("&&", "");
    if (marks.contains('&') && !label->buddy())
      bare.push_back(d->windowTitle().toStdString() + ": " + text.toStdString());
  }
  return bare;
}

TEST_F(DialogAccelerators, NoDialogCaptionShowsItsMarkAsText) {
  ShowWindow(1000, 700);
  // A copy: Part L writes the adjacencies beside the model.
  StartWithSampleCopy("small_house");
  // Adjacencies, location, analysis grid, shading potential, lighting,
  // prevailing winds, insolation, Part L, daylight autonomy, project
  // information, duplicate, sensor points, child object,
  // colour scale, geometry import.
  const int commands[] = {9001, 9010, 9011, 9027, 9030, 9032, 9033, 9045, 9046, 1031, 2020, 5032, 6013, 9070, 9600};
  int seen = 0;
  std::vector<std::string> bare;
  for (int command : commands) {
    SCOPED_TRACE(command);
    if (command == 2020 || command == 5032 || command == 6013) SelectSouthWindow();
    // Part L first brings the adjacencies up to date when asked to.
    if (command == 9045) boxes.answers = {MessageSink::kResultOk};
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        for (const std::string& b : BareMarks(d)) bare.push_back(b);
        ++seen;
        d->reject();
      }
    });
    poll.start(50);
    const int before = seen;
    boxes.shown.clear();
    Do(command, 0);
    poll.stop();
    EXPECT_EQ(seen, before + 1) << (boxes.shown.empty() ? std::string() : boxes.shown.front());
  }
  EXPECT_EQ(seen, int(std::size(commands))) << "every command opened its dialog";
  for (const std::string& b : bare) ADD_FAILURE() << b;
}

}  // namespace
