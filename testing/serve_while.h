#pragma once
// Runs a blocking client of the suite's local-socket messages on a thread of
// its own while this thread serves: the client waits synchronously, the
// service answers from this thread's event loop.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <atomic>
#include <functional>
#include <thread>

namespace olx::testing {

inline void RunClientWhileServing(const std::function<void()>& client, int timeoutMs = 20000) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    client();
    done = true;
  });
  QDeadlineTimer deadline(timeoutMs);
  while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  thread.join();
}

}  // namespace olx::testing
