#pragma once
// A peer program on the command server of the window under test: its
// execute texts, and what the error log then says.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QListWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "testing/serve_while.h"

namespace olx::app::test_support {

// Connects as a peer to the "SYSTEM" topic; true when accepted.
inline bool ConnectPeer(OrieluxProgram& program) {
  return olx::dde::DecodeFrame(program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "SYSTEM"}}, 7))
             .frame.kind == 'A';
}

// The answer's result word to an execute text sent by the peer.
inline int32_t PeerExecute(OrieluxProgram& program, const char* text) {
  int32_t result = -1;
  olx::dde::ParseAnswer(
      olx::dde::DecodeFrame(program.Service().DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", text}}, 7)).frame,
      &result, nullptr);
  return result;
}

// The texts sent one after another on one conversation over the real
// socket, as another program sends them; their answers (fewer when the
// connection failed).
inline std::vector<int32_t> SocketExecute(const std::vector<std::string>& texts, int timeoutMs = 10000) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), timeoutMs));
    c.Disconnect(2000);
  });
  return answers;
}

// A request on the "request" topic over the real socket: its text up to the
// first NUL; nothing when it failed.
inline std::optional<std::string> SocketRequest(const std::string& item) {
  std::optional<QByteArray> data;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    data = c.Request(QByteArray::fromStdString(item), 5000);
    c.Disconnect(2000);
  });
  if (!data) return std::nullopt;
  return std::string(data->constData(), strnlen(data->constData(), std::size_t(data->size())));
}

// The text a peer is answered over the real socket when it requests `item`
// on the "request" topic; "(no data)" when no answer came.
inline std::string AskPeer(const std::string& item) { return SocketRequest(item).value_or("(no data)"); }

// The numbers of an answer such as "0, 1, 0", in order; empty when it
// begins with none.
inline std::vector<double> AnswerNumbers(const std::string& answer) {
  std::vector<double> out;
  const char* p = answer.c_str();
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    out.push_back(v);
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return out;
}

// Whether a line of the window's error log holds `part`.
inline bool ErrorLogHolds(const MainWindow& window, const std::string& part) {
  const QListWidget* list = window.ErrorLogView()->List();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().toStdString().find(part) != std::string::npos) return true;
  return false;
}

// Every modal dialog shown while it lives, by its title; each is closed at
// once (rejected) so that a failing test does not hang on it.
class ModalDialogsSeen : public QObject {
 public:
  ModalDialogsSeen() { qApp->installEventFilter(this); }
  ~ModalDialogsSeen() override { qApp->removeEventFilter(this); }
  std::vector<std::string> titles;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(object); dialog && dialog->isModal()) {
        titles.push_back(dialog->windowTitle().toStdString());
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      }
    return false;
  }
};

}  // namespace olx::app::test_support
