// The sh script that runs Radiance's programs on an export: every name in
// single quotes, the programs found through PATH and RAYPATH set from the
// Radiance folder, started by the caller as `sh <script>`.
#include <cctype>
#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "exchange/radiance_export.h"

namespace olx::exchange {

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string NormaliseRadiancePath(std::string stored) {
  if (stored == "#") return "";
  for (char& c : stored)
    if (c == '\\') c = '/';
  while (stored.size() > 1 && stored.back() == '/') stored.pop_back();
  return stored;
}

std::string RadianceFolderFromProgram(std::string radProgram) {
  radProgram = NormaliseRadiancePath(radProgram);
  if (radProgram.empty()) return "";
  return std::filesystem::path(radProgram).parent_path().parent_path().string();
}

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const char* kSeparator = "# ===========================================\n";

std::string Echo(const std::string& text) {
  return std::string(kSeparator) + "echo " + ShellQuote("OLX2RAD: " + Upper(text)) + "\n" + kSeparator;
}

// The line after a step: when the step failed, the script says which and
// stops with a non-zero status, so that a failed run never ends in "DONE"
// and no viewer is started on pictures of an earlier run. `leftover` is
// what the failed step may have left half-written (quoted), removed first.
std::string StopUnlessDone(const std::string& step, const std::string& leftover = "") {
  std::string t = "[ $? -eq 0 ] || { ";
  if (!leftover.empty()) t += "rm -f -- " + leftover + "; ";
  return t + "echo " + ShellQuote("OLX2RAD: " + Upper(step) + " FAILED!") + "; exit 1; }\n";
}

}  // namespace

std::string RadianceBatchText(const RadianceBatch& b) {
  const std::string B = b.baseName;
  auto q = [&](const std::string& suffix) { return ShellQuote(B + suffix); };
  std::string t = "#!/bin/sh\n";
  t += kSeparator;
  t += "# Created by: " + b.applicationTitle + "\n";
  t += kSeparator;
  t += "echo 'ORIELUX: SETTING UP ENVIRONMENT VARIABLES...'\n";
  t += kSeparator;
  // The script runs in its own folder, where the export put the files.
  t += "cd \"$(dirname \"$0\")\" || exit 1\n";
  if (!b.radianceFolder.empty()) {
    t += "RAYPATH=.:" + ShellQuote(b.radianceFolder + "/lib") + "\nexport RAYPATH\n";
    t += "PATH=" + ShellQuote(b.radianceFolder + "/bin") + ":\"$PATH\"\nexport PATH\n";
  }
  if (b.action == kRadianceOctreeBatch) {
    t += Echo("Generating Radiance octree file...");
    // A failed oconv leaves no octree behind and says so in its exit code.
    t += "oconv -f " + q(".rad") + " > " + q(".oct") + "\n";
    t += StopUnlessDone("oconv", q(".oct") + " \"$0\"");
    t += "rm -f -- \"$0\"\n";
    return t + "echo 'OLX2RAD: DONE!'\n";
  }
  // The pictures of the run's views: rad names them after the run file's
  // PICTURE and the view, ".hdr" in the Radiance of today, ".pic" in older
  // ones. Only these are deleted: other pictures whose names begin the same
  // (another run's, a panorama kept by hand) stay.
  std::vector<std::string> pictures;
  if (b.viewCount < 1) pictures.push_back(B + "_X");
  for (int k = 1; k <= b.viewCount; ++k) pictures.push_back(B + "_c" + std::to_string(k));
  t += Echo("Deleting ambient and octree files...");
  t += "rm -f -- " + q(".oct") + " " + q(".amb");
  if (b.action != 2)
    for (const std::string& p : pictures) t += " " + ShellQuote(p + ".hdr") + " " + ShellQuote(p + ".pic");
  t += "\n";
  t += Echo("Running Radiance to generate views...");
  if (b.action == 2) {
    t += "rad -o x11 " + q(".rif") + "\n";
    t += StopUnlessDone("rad");
    return t + "echo 'OLX2RAD: DONE.'\n";
  }
  t += "rad " + q(".rif") + "\n";
  t += StopUnlessDone("rad");
  if (b.action == 4) {
    t += std::string(kSeparator) + "echo " + ShellQuote("OLX2RAD: " + Upper("Calculating grid points...")) + "\n";
    if (b.gridNodes > 40) t += "echo " + ShellQuote(Upper("WARNING: This could take quite a while...")) + "\n";
    t += kSeparator;
    // Specular sampling is "-ss" to today's rtrace, which refuses the old
    // name "-sj" and would leave the results file empty.
    t += "rtrace -I -h -dp 2046 -ar 32 -ms 0.063 -ds .2 -dt .05 -dc .75 -dr 3 -ss 1 -st .01 -ab 8 -aa .1 -ad 512 "
         "-as 256 -av 0.01 0.01 0.01 -lr 12 -lw .0005 -af " +
         q(".amb") + " " + q(".oct") + " < " + q(".pts") + " > " + q(".dat") + "\n";
    t += StopUnlessDone("rtrace", q(".dat"));
  }
  t += Echo("Launching image file viewer...");
  for (const std::string& p : pictures) {
    const std::string hdr = ShellQuote(p + ".hdr"), pic = ShellQuote(p + ".pic"), viewer = ShellQuote(b.viewer);
    t += "if [ -f " + hdr + " ]; then " + viewer + " " + hdr + " & elif [ -f " + pic + " ]; then " + viewer + " " +
         pic + " & fi\n";
  }
  return t + "echo 'OLX2RAD: DONE!'\n";
}

int WriteRadianceBatch(const RadianceBatch& batch, const std::string& path) {
  return WriteFileAtomically(path, RadianceBatchText(batch)) ? 1 : 0;
}

}  // namespace olx::exchange
