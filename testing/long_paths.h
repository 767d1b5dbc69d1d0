#pragma once
// Folders deep enough that a command naming a file in them has a given
// length, for the tests of commands too long to be run (made on disk, each
// part of the path within the 255 bytes a name may have).
//
//   const std::string keep = LongFolder("model.savea ", "/keep.olx", 511) + "/keep.olx";
#include <filesystem>
#include <string>

#include "testing/test_folder.h"

namespace olx::testing {

// A folder under the test folder such that `before` + folder + `after` has
// `length` characters.
inline std::string LongFolder(const std::string& before, const std::string& after, std::size_t length) {
  std::string folder = TestFolder();
  std::size_t left = length - before.size() - after.size() - folder.size();
  for (; left > 201; left -= 151) folder += "/" + std::string(150, 'p');
  folder += "/" + std::string(left - 1, 'q');
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace olx::testing
