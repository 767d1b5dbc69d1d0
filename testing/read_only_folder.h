#pragma once
// A folder nothing can be saved in, for the tests of the savers' messages:
// a read-only file system mounted there where the tests may mount (as root,
// whom permissions do not stop), else a folder without write permission.
//
//   ReadOnlyFolder folder("exports");
//   if (!folder.Ready()) GTEST_SKIP() << "no read-only folder can be made here";
//   ... save to folder.Path("plan.dxf"), expect the message ...
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/test_folder.h"

namespace olx::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& name) : folder_(TestFolder() + "/" + name) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (::geteuid() == 0) {
      mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_RDONLY, "size=64k") == 0;
      ready_ = mounted_;
    } else {
      ready_ = ::chmod(folder_.c_str(), 0555) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    else ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // The words a saver's message uses for the folder ("is read-only" for a
  // read-only file system, "may not write" without permission).
  const char* Words() const { return mounted_ ? "is read-only" : "you may not write in the folder"; }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool ready_ = false;
};

}  // namespace olx::testing
