#pragma once
// Hostile inputs and a full disk for the weather program's readers and
// writers: a pipe with no writer, a link to /dev/zero, a folder and a huge
// sparse file; a limit on the size of files this process may write (its
// writes beyond it fail as on a full disk); and a watchdog for calls that
// must not hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/test_folder.h"

namespace weather_test {

struct SpecialFile {
  std::string what;  // the word the user's message must hold
  std::string path;
};

// The four hostile paths, made in the test's folder.
inline std::vector<SpecialFile> MakeSpecialFiles(const std::string& stem) {
  const std::string folder = olx::testing::TestFolder() + "/";
  std::vector<SpecialFile> files;
  const std::string fifo = folder + stem + ".fifo";
  if (::mkfifo(fifo.c_str(), 0600) == 0) files.push_back({"pipe", fifo});
  const std::string zero = folder + stem + ".zero";
  if (::symlink("/dev/zero", zero.c_str()) == 0) files.push_back({"device", zero});
  const std::string dir = folder + stem + ".dir";
  if (::mkdir(dir.c_str(), 0700) == 0) files.push_back({"folder", dir});
  // 6 GB of nothing: a reader that takes the whole file would need 6 GB.
  const std::string sparse = folder + stem + ".huge";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    if (::ftruncate(fd, off_t(6) << 30) == 0) files.push_back({"too large", sparse});
    ::close(fd);
  }
  EXPECT_EQ(files.size(), 4u) << "the test folder cannot hold every kind of special file";
  return files;
}

// Runs call and fails the whole test program (a hang cannot be undone)
// when it has not returned within the limit.
inline void RunsWithin(const std::string& name, const std::function<void()>& call, int seconds = 10) {
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: %s did not return within %d s (it waits on its input)\n", name.c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }
  thread.join();
  done.get();
}

// For calls that must run on this thread (windows): ends the test program
// when it is still alive after the limit.
class Watchdog {
 public:
  Watchdog(std::string name, int seconds) : name_(std::move(name)) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
        std::fprintf(stderr, "FAILED: %s did not return within %d s (it waits on its input)\n", name_.c_str(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(1);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string name_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// While it lives, no file this process writes may grow beyond the limit:
// a write past it fails (EFBIG), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace weather_test
