#pragma once
// The engine's text files: the hourly loads file that the monthly loads run
// writes when "Save Data to File" is ticked, and the results file that holds
// whatever results the engine has (by graph code). Numbers go through printf
// formats in the C locale; the degree sign and the superscript two are
// single Latin-1 bytes; lines end in a line feed. Both are written through a
// temporary file that replaces the old one only when complete.
#include <memory>
#include <string>

class SideFileWriter;
class ThermalAnalysisClass;
struct DaySolution;

// The loads file of one monthly loads run: started before the first day,
// a day appended after each, replacing the old file only when the run ends.
class LoadsFileWriter {
 public:
  explicit LoadsFileWriter(ThermalAnalysisClass& engine);
  ~LoadsFileWriter();
  // Writes the header; false (after "Could not create thermal data file.")
  // when the file cannot be made.
  bool Start();
  void AddDay(const DaySolution& day);
  // Commits the file; false after a message when it could not be written.
  bool Finish();
  // Drops the file (an aborted run): the old one stays.
  void Cancel();

 private:
  ThermalAnalysisClass& engine_;
  std::unique_ptr<SideFileWriter> file_;
};
