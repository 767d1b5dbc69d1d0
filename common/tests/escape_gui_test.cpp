/*
 * Runs the Esc polling functions against a real Qt widget: input is queued or sent directly while
 * a CalculationGuard is alive, and the widget's counters then show what got through. The fixture
 * resets the shared AbortRequested and ClickThroughAllowed and shows an active window before each
 * test. While a guard lives, CheckForEscape dispatches waiting events and takes a stop request,
 * clearing it; PumpMessagesCheckEscape reports a request but leaves it set. The widget is a
 * fixture member, so a QApplication has to exist before a test is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <thread>
#include <vector>

#include "common/escape.h"

namespace {

// A widget that counts the input it receives.
class InputRecorder : public QWidget {
 public:
  // A middle button press changes none of these; customs counts events posted as QEvent::User.
  int keys = 0, leftPresses = 0, rightPresses = 0, moves = 0, wheels = 0, customs = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) ++leftPresses;
    if (e->button() == Qt::RightButton) ++rightPresses;
  }
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
  void wheelEvent(QWheelEvent*) override { ++wheels; }
  void customEvent(QEvent*) override { ++customs; }
};

// Polls like a calculation until it is aborted or the condition holds; a
// generous bound only keeps a broken build from hanging.
bool PollUntil(const std::function<bool()>& done, int* aborted = nullptr) {
  // The bound is 20 seconds. Running out of it gives false, which the callers turn into a failure
  // with ASSERT_TRUE.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    // This call also dispatches the waiting events, without which the condition could not come
    // true. An abort returns true as well, so a caller that has to tell the two endings apart
    // passes aborted.
    if (CheckForEscape()) {
      if (aborted) *aborted = 1;
      return true;
    }
    // An empty condition is allowed; then only an abort ends the loop early.
    if (done && done()) return true;
  }
  return false;
}

void PostMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
  const QPointF p(5, 5);
  // The event queue takes ownership of a posted event and deletes it, hence the plain new. A move
  // is posted with no button held down.
  QCoreApplication::postEvent(
      w, new QMouseEvent(type, p, w->mapToGlobal(p), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                         Qt::NoModifier));
}

void PostKey(QWidget* w, int key) {
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// Each test runs on a new fixture object, so the widget's counters start at zero.
class EscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both flags are shared by the whole process and would otherwise carry over from the test
    // before.
    AbortRequested = 0;
    ClickThroughAllowed = 0;
    widget.resize(100, 100);
    // Qt drops a move without a pressed button unless the widget tracks the mouse, and then moves
    // would stay 0 whatever the poll does.
    widget.setMouseTracking(true);
    widget.show();
    // A shortcut of a window fires only while that window is active.
    QApplication::setActiveWindow(&widget);
    widget.setFocus();
    // Handles the events of showing and focusing now, so that they don't mix with those a test
    // posts.
    QCoreApplication::processEvents();
  }
  void TearDown() override { ClickThroughAllowed = 0; }
  InputRecorder widget;
};

// A is queued ahead of Esc, so the poll has to swallow an ordinary key before it meets the one
// that stops it.
TEST_F(EscapeTest, PostedEscAbortsAPollingLoop) {
  CalculationGuard guard;
  EXPECT_EQ(IsCalculationRunning(), 1);
  PostKey(&widget, Qt::Key_A);
  PostKey(&widget, Qt::Key_Escape);
  int aborted = 0;
  ASSERT_TRUE(PollUntil(nullptr, &aborted));
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(AbortRequested.load(), 0);  // the poll that reported it cleared it
  EXPECT_EQ(widget.keys, 0);     // neither key reached the widget
}

// The Esc arises inside the poll: CheckForEscape lets the timer fire, and the fifth tick sends the
// key while events are still being dispatched. An abort is thus possible only if timers are
// served.
TEST_F(EscapeTest, SentEscFromATimerAbortsAndTimersKeepFiring) {
  CalculationGuard guard;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (++ticks == 5) QTest::keyClick(&widget, Qt::Key_Escape);  // delivered at once, not queued
  });
  ticker.start(1);
  int aborted = 0;
  ASSERT_TRUE(PollUntil(nullptr, &aborted));
  EXPECT_EQ(aborted, 1);
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(widget.keys, 0);
}

TEST_F(EscapeTest, InputIsHeldBackButOtherEventsRun) {
  QLocalServer server;
  // On Unix a socket file left by a crashed run would make listen fail.
  QLocalServer::removeServer("olx-escape-test");
  ASSERT_TRUE(server.listen("olx-escape-test"));
  QByteArray received;
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    QLocalSocket* peer = server.nextPendingConnection();
    QObject::connect(peer, &QLocalSocket::readyRead, [&received, peer] { received += peer->readAll(); });
  });
  QLocalSocket client;

  // The server's handlers run only when events are dispatched, so receiving the ping shows that
  // the poll serves sockets while it holds input back.
  CalculationGuard guard;
  client.connectToServer("olx-escape-test");
  client.write("ping");
  client.flush();
  PostKey(&widget, Qt::Key_A);
  PostMouse(&widget, QEvent::MouseButtonPress, Qt::LeftButton);
  PostMouse(&widget, QEvent::MouseMove, Qt::NoButton);
  PostMouse(&widget, QEvent::MouseButtonPress, Qt::RightButton);
  QCoreApplication::postEvent(&widget, new QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  // The custom event was posted last, so once it has arrived the zero counts below mean held back,
  // not still queued.
  ASSERT_TRUE(PollUntil([&] { return received == "ping" && widget.customs == 1 && widget.wheels == 1; }));
  EXPECT_EQ(widget.keys, 0);
  EXPECT_EQ(widget.leftPresses, 0);
  EXPECT_EQ(widget.moves, 0);
  EXPECT_EQ(widget.rightPresses, 1);  // views still take right and middle buttons and the wheel

  ClickThroughAllowed = 1;  // a drag in the model view
  PostMouse(&widget, QEvent::MouseButtonPress, Qt::LeftButton);
  PostMouse(&widget, QEvent::MouseMove, Qt::NoButton);
  ASSERT_TRUE(PollUntil([&] { return widget.leftPresses == 1 && widget.moves == 1; }));
  EXPECT_EQ(AbortRequested.load(), 0);
}

TEST_F(EscapeTest, WithoutACalculationInputReachesWidgets) {
  PostKey(&widget, Qt::Key_A);
  PostMouse(&widget, QEvent::MouseButtonPress, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.keys, 1);
  EXPECT_EQ(widget.leftPresses, 1);
}

TEST_F(EscapeTest, ShortcutsDoNotFireDuringACalculation) {
  int fired = 0;
  QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &widget);
  QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
  QTest::keyClick(&widget, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(fired, 1);  // the shortcut works at all
  // Pressing Ctrl is a key press too and may have been counted above, so the later check compares
  // with this count instead of zero.
  const int keysBefore = widget.keys;
  {
    CalculationGuard guard;
    QTest::keyClick(&widget, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(CheckForEscape(), 0);
  }
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(widget.keys, keysBefore);
}

TEST_F(EscapeTest, AllowedCancelButtonStopsTheCalculation) {
  QPushButton cancel("Cancel");
  // The button only sets the shared flag; the next CheckForEscape reports it and so ends
  // PollUntil.
  QObject::connect(&cancel, &QPushButton::clicked, [] { AbortRequested = 1; });
  cancel.show();
  AllowInputDuringCalculation(&cancel);
  CalculationGuard guard;
  QTimer::singleShot(40, &cancel, [&] { QTest::mouseClick(&cancel, Qt::LeftButton); });
  QTimer::singleShot(40, &widget, [&] { QTest::mouseClick(&widget, Qt::LeftButton); });
  int aborted = 0;
  ASSERT_TRUE(PollUntil(nullptr, &aborted));
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(widget.leftPresses, 0);  // only the allowed window took the click
  // Withdrawn while the button still exists, as it is destroyed when the test returns.
  DisallowInputDuringCalculation(&cancel);
}

TEST_F(EscapeTest, AQuestionAskedDuringTheCalculationCanBeAnswered) {
  CalculationGuard guard;
  QMessageBox box(QMessageBox::Question, "Orielux", "Go on?", QMessageBox::Yes | QMessageBox::No, &widget);
  // exec() blocks in its own event loop, so the answer has to be scheduled before it starts.
  QTimer::singleShot(50, &box, [&] { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); });
  QTimer::singleShot(10000, &box, [&] { box.done(-1); });  // fails rather than hangs
  EXPECT_EQ(box.exec(), QMessageBox::No);
  EXPECT_EQ(IsCalculationRunning(), 1);
}

TEST_F(EscapeTest, AbortFlagOwnership) {
  AbortRequested = 1;  // left over from an earlier run
  {
    CalculationGuard outer;
    EXPECT_EQ(AbortRequested.load(), 0);  // a new calculation starts clean
    // Serves as a probe: had the next CheckForEscape dispatched events, customs would be 1.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    AbortRequested = 1;            // Cancel pressed
    EXPECT_EQ(CheckForEscape(), 1);
    EXPECT_EQ(widget.customs, 0);  // answered without touching the queue
    EXPECT_EQ(CheckForEscape(), 0);
    {
      CalculationGuard inner;  // nested: leaves the outer one's state alone
      AbortRequested = 1;
    }
    // Still set and still running: the end of the nested guard neither clears a request nor ends
    // the outer calculation.
    EXPECT_EQ(AbortRequested.load(), 1);
    EXPECT_EQ(IsCalculationRunning(), 1);
    EXPECT_EQ(PumpMessagesCheckEscape(), 1);
    EXPECT_EQ(AbortRequested.load(), 1);  // the pump leaves the request set
  }
  EXPECT_EQ(AbortRequested.load(), 0);  // cleared when the calculation ends
  EXPECT_EQ(IsCalculationRunning(), 0);
}

TEST_F(EscapeTest, WorkersOfAParallelLoopAllSeeTheRequest) {
  CalculationGuard guard;
  AbortRequested = 1;
  int seen[4] = {};
  std::vector<std::thread> workers;
  // Each thread writes its own element and is joined before the array is read. Did a worker clear
  // the request, the others could read 0 and carry on.
  for (int& s : seen) workers.emplace_back([&s] { s = CheckForEscape(); });
  for (auto& w : workers) w.join();
  for (int s : seen) EXPECT_EQ(s, 1);
  EXPECT_EQ(AbortRequested.load(), 1);  // left for the loop's own thread
  EXPECT_EQ(CheckForEscape(), 1);
  EXPECT_EQ(AbortRequested.load(), 0);
}

TEST_F(EscapeTest, PumpOutsideACalculationDispatchesInputAndSeesEsc) {
  PostKey(&widget, Qt::Key_A);
  // With no guard alive the pump hands ordinary keys to the widget, yet still keeps Esc from it
  // and turns it into a request.
  EXPECT_EQ(PumpMessagesCheckEscape(), 0);
  EXPECT_EQ(widget.keys, 1);
  PostKey(&widget, Qt::Key_Escape);
  EXPECT_EQ(PumpMessagesCheckEscape(), 1);
  EXPECT_EQ(AbortRequested.load(), 1);
  EXPECT_EQ(widget.keys, 1);
  AbortRequested = 0;
  EXPECT_EQ(NudgeCursor(), 1);
}

// A watch lets every input through but Esc, which it takes as a stop and
// counts; a calculation inside it holds input back as usual, and the watch
// goes on once the calculation ended; after the watch Esc reaches the
// widget again.
TEST_F(EscapeTest, AWatchTakesOnlyEscAndCountsIt) {
  // The count runs on across tests, so the checks below use differences.
  const unsigned before = EscapePresses();
  {
    EscapeWatch watch;
    EXPECT_EQ(IsCalculationRunning(), 0);
    QTest::keyClick(&widget, Qt::Key_A);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.keys, 1);
    EXPECT_EQ(widget.leftPresses, 1);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(widget.keys, 1);
    EXPECT_EQ(AbortRequested.load(), 1);
    EXPECT_EQ(EscapePresses(), before + 1);
    AbortRequested = 0;
    {
      CalculationGuard guard;
      QTest::keyClick(&widget, Qt::Key_A);
      QTest::keyClick(&widget, Qt::Key_Escape);
      EXPECT_EQ(widget.keys, 1);
      EXPECT_EQ(CheckForEscape(), 1);
    }
    // The Esc pressed during the calculation counts too, though the guard was alive and
    // CheckForEscape has already taken its request.
    EXPECT_EQ(EscapePresses(), before + 2);
    QTest::keyClick(&widget, Qt::Key_A);
    // The request of this Esc stays set, and the first pump below reports it without a further key
    // press.
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(widget.keys, 2);
    EXPECT_EQ(EscapePresses(), before + 3);
    // A pass of the Esc poll inside the watch leaves it in place.
    EXPECT_EQ(PumpMessagesCheckEscape(), 1);
    AbortRequested = 0;
    EXPECT_EQ(PumpMessagesCheckEscape(), 0);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(EscapePresses(), before + 4);
    AbortRequested = 0;
  }
  // Without the watch Esc is an ordinary key again: the widget counts it, and neither the press
  // count nor the request changes.
  QTest::keyClick(&widget, Qt::Key_Escape);
  EXPECT_EQ(widget.keys, 3);
  EXPECT_EQ(EscapePresses(), before + 4);
  EXPECT_EQ(AbortRequested.load(), 0);
}

}  // namespace
