// The model-file look-up (names end at their closing quote, the first line
// with the keyword wins, unreadable names refused), the paths of named files,
// the starts of the HTB2 programs by argument list, and the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/results/command_line.h"
#include "tools/results/model_files.h"
#include "tools/results/tests/support/sample_results.h"

using namespace heatlens;
using namespace heatlens::testing;

// Each row feeds one text and keyword to FindModelEntryInText. A keyword without a quoted name
// still counts as found, with an empty name. A name whose closing quote is missing ends at the
// line break, quotes before the keyword are ignored, and the keyword must match in case.
TEST(HeatlensModelFiles, NamesAreTakenBetweenTheQuotes) {
  const struct {
    const char* text;
    const char* keyword;
    bool found;
    const char* name;
  } cases[] = {
      {"BUILDING FILE 'house.bld' ! main block\n", "BUILDING FILE", true, "house.bld"},
      {"BUILDING FILE 'my house.bld'\r\n", "BUILDING FILE", true, "my house.bld"},
      {"BUILDING FILE house.bld\n", "BUILDING FILE", true, ""},
      {"BUILDING FILE 'house.bld\n", "BUILDING FILE", true, "house.bld"},
      {"'x' BUILDING FILE 'a.bld'\n", "BUILDING FILE", true, "a.bld"},
      {"! old BUILDING FILE 'old.bld'\nBUILDING FILE 'new.bld'\n", "BUILDING FILE", true, "old.bld"},
      {"METEOR FILE 'x.met'\nSERVICES FILE 's.srv'\n", "SERVICES FILE", true, "s.srv"},
      {"building file 'lower.bld'\n", "BUILDING FILE", false, ""},
      {"", "BUILDING FILE", false, ""},
      {"BUILDING FILE 'bad\x01name.bld'\n", "BUILDING FILE", false, ""},
      {"  !HEATING FILE 'heat.htr'", "!HEATING FILE", true, "heat.htr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ModelEntry e = FindModelEntryInText(c.text, c.keyword, "model.top");
    EXPECT_EQ(e.found, c.found);
    // A refused or absent entry must also leave the name empty, so the control character row
    // checks that no part of the bad name leaks out.
    EXPECT_EQ(e.name, c.name);
    if (!c.found) {
      EXPECT_NE(e.message.find("ERROR"), std::string::npos);
    }
  }
}

TEST(HeatlensModelFiles, FilesAreReadAndNamedFilesFoundBesideThem) {
  const std::string top = WriteSample("model/house.top", std::string("BUILDING FILE 'house.bld'\nSERVICES FILE 'sub\\house.srv'\n"));
  const ModelEntry b = FindModelFileEntry(top, kBuildingFileKeyword);
  ASSERT_TRUE(b.found);
  EXPECT_EQ(ModelFilePath(top, b.name), SampleFolder("model") + "/house.bld");
  // The backslash written in the model file comes back as a forward slash, so sub\house.srv is
  // found in the folder sub beside the TOP file.
  EXPECT_EQ(ModelFilePath(top, FindModelFileEntry(top, kServicesFileKeyword).name), SampleFolder("model") + "/sub/house.srv");
  // An absolute name is kept as it is and not joined to the folder of the TOP file.
  EXPECT_EQ(ModelFilePath(top, "/abs/x.bld"), "/abs/x.bld");
  const ModelEntry missing = FindModelFileEntry(SampleFolder("model") + "/absent.top", kBuildingFileKeyword);
  EXPECT_FALSE(missing.found);
  EXPECT_NE(missing.message.find("Could not find 'BUILDING FILE' in TOP, BLD or SRV files"), std::string::npos);
  EXPECT_EQ(InvalidModelFileName("[No File Selected]"), kInvalidModelFileMessage);
  EXPECT_EQ(InvalidModelFileName("ab"), kInvalidModelFileMessage);
  // Empty text means the name is accepted. The placeholder and the two-character name above both
  // get the message instead.
  EXPECT_EQ(InvalidModelFileName(top), "");
}

TEST(HeatlensModelFiles, TheHtb2ProgramsAreStartedByArgumentListOrReportedMissing) {
  const std::string home = SampleFolder("htb2/bin");
  // The space in the file name shows that the path travels as one list element and needs no
  // quoting.
  const std::string top = WriteSample("htb2/model/a house.top", std::string("BUILDING FILE 'a.bld'\n"));
  // No programs yet.
  ProgramStart p = ProcessorStart(home, "", top);
  EXPECT_NE(p.problem.find("htbwin.exe"), std::string::npos);
  WriteSample("htb2/bin/htbwin.exe", std::string("#!/bin/sh\n"));
  WriteSample("htb2/bin/Scheme.exe", std::string("#!/bin/sh\n"));
  p = ProcessorStart(home, "", top);
  EXPECT_EQ(p.problem, "");
  EXPECT_EQ(p.program, home + "/htbwin.exe");
  EXPECT_EQ(p.arguments, (std::vector<std::string>{"-frq", top}));
  EXPECT_EQ(p.workingFolder, SampleFolder("htb2/model"));
  // Through a launcher found on PATH.
  p = ProcessorStart(home + "/", "sh", top);
  EXPECT_EQ(p.problem, "");
  // Only the file name is compared, because the folder that holds sh differs between machines.
  EXPECT_EQ(std::filesystem::path(p.program).filename(), "sh");
  // With a launcher, the launcher becomes the program and htbwin.exe moves to the front of the
  // arguments. The slash added to the home folder must not appear twice in that path.
  EXPECT_EQ(p.arguments, (std::vector<std::string>{home + "/htbwin.exe", "-frq", top}));
  p = ProcessorStart(home, "no-such-launcher-here", top);
  EXPECT_NE(p.problem.find("no-such-launcher-here"), std::string::npos);
  p = SchemeStart(home, "", top, "a.bld");
  EXPECT_EQ(p.arguments, (std::vector<std::string>{"a.bld"}));
  // Before any model was chosen the processor is not started on the placeholder.
  EXPECT_EQ(ProcessorStart(home, "", "[No File Selected]").problem, kInvalidModelFileMessage);
}

TEST(HeatlensCommandLine, WordsQuotesAndPlaces) {
  // Stands in for the disk, so the parser can be tested without creating files.
  const auto exists = [](const std::string& p) { return p == "a.blk" || p == "b.top"; };
  using S = CommandLineStep;
  const struct {
    const char* text;
    std::vector<S> steps;
  } cases[] = {
      {"", {}},
      {"ab", {}},
      {"a.blk", {{S::kOpen, "a.blk"}}},
      {"missing.blk a.blk", {{S::kOpen, "a.blk"}}},
      {"-pos 100 50 a.blk", {{S::kPlace, "", 100, 50}, {S::kOpen, "a.blk"}}},
      {"-POS -10 +20", {{S::kPlace, "", -10, 20}}},
      {"\"/my files/x y.top\" -pos 10 10", {{S::kOpen, "/my files/x y.top"}, {S::kPlace, "", 10, 10}}},
      {"\"/not there.csv\"", {{S::kOpen, "/not there.csv"}}},
      {"\"/open quote.top -pos 1 2", {}},
      {"-pos b.top", {{S::kOpen, "b.top"}}},
      {"-pos 5", {}},
      {"a.blk -pos x y b.top", {{S::kOpen, "a.blk"}, {S::kOpen, "b.top"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Unquoted names open only when exists accepts them, while a closed quoted name opens without
    // that check. An unclosed quote swallows the rest of the line, including a later -pos. A -pos
    // without two numbers gives no place step, yet a file name after it still opens.
    const std::vector<S> steps = ParseCommandLine(c.text, exists);
    // This has to stop the row on a mismatch, since the loop below indexes both lists by the size
    // of the first.
    ASSERT_EQ(steps.size(), c.steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, c.steps[i].kind);
      EXPECT_EQ(steps[i].path, c.steps[i].path);
      EXPECT_EQ(steps[i].left, c.steps[i].left);
      EXPECT_EQ(steps[i].top, c.steps[i].top);
    }
  }
  // The way back from arguments to text puts quotes only around the argument that contains a
  // space.
  EXPECT_EQ(CommandLineText({"-pos", "1", "2", "/a b/c.top", "d.blk"}), "-pos 1 2 \"/a b/c.top\" d.blk");
}
