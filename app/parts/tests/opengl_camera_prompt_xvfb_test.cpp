// "&Create New Camera..." from the OpenGL view's right-click menu asks for
// the camera's name (Xvfb). The question is wide enough for the window
// manager's title bar to show its caption "Create New Camera" whole,
// beside the bar's icon and buttons, instead of shortening it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/widgets/text_prompt.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app::camera_prompt_test {
namespace {

struct OpenGLCameraPromptTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

// Notes the prompt's caption and width once it is up, then cancels it.
class PromptMeasure : public QObject {
 public:
  QString title;
  int width = 0;
  int titleTextWidth = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* d = qobject_cast<QInputDialog*>(watched);
    if (event->type() != QEvent::Show || !d || d->objectName() != kTextPromptName) return false;
    QPointer<QInputDialog> dialog(d);
    QTimer::singleShot(50, this, [this, dialog] {
      if (!dialog) return;
      title = dialog->windowTitle();
      width = dialog->frameGeometry().width();
      QFont bold = dialog->font();
      bold.setBold(true);
      titleTextWidth = QFontMetrics(bold).horizontalAdvance(title);
      dialog->reject();
    });
    return false;
  }
};

TEST_F(OpenGLCameraPromptTest, TheNewCameraQuestionIsWideEnoughForItsWholeCaption) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptAnimated, false);
  QAction* item = nullptr;
  for (QAction* a : w.ViewMenu()->actions())
    if (a->text() == "&Create New Camera...") item = a;
  ASSERT_NE(item, nullptr);
  PromptMeasure measure;
  qApp->installEventFilter(&measure);
  item->trigger();
  qApp->removeEventFilter(&measure);
  ASSERT_EQ(measure.title.toStdString(), "Create New Camera");
  // A title bar holds an icon at the left and three buttons at the right,
  // some 100 pixels with their padding, besides the caption in bold.
  EXPECT_GE(measure.width, measure.titleTextWidth + 100)
      << "dialog " << measure.width << " px, caption " << measure.titleTextWidth << " px";
  EXPECT_EQ(program.Model().FindZone("OpenGL Views"), -1) << "a cancelled question made no camera";
}

}  // namespace
}  // namespace olx::app::camera_prompt_test
