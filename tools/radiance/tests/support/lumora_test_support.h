#pragma once
// Helpers of the run-control program's tests: folders and files of a test,
// small executable stand-ins for failure paths, and the real Radiance
// programs (built once per machine by scripts/build-radiance).
#include <string>

namespace lumora::testing {

// A fresh folder under the test process's own folder.
std::string NewFolder(const std::string& name);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);

// An executable sh script <folder>/bin/<name> with the body after "#!/bin/sh";
// a Radiance folder of stand-ins for the failure paths only.
void MakeStub(const std::string& radianceFolder, const std::string& name, const std::string& body);

// The Radiance folder (bin/ and lib/) of the real programs: the folder
// above $ORIELUX_RADIANCE_BIN, or what scripts/build-radiance prints (it
// builds Radiance the first time on a machine). "" with the reason when
// Radiance cannot be had here.
std::string RealRadianceFolder(std::string* why);

}  // namespace lumora::testing
