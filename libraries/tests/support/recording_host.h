/*
 * Lets a test set the answer and the failure switch before it calls library code, then read from
 * plain public members what the library reported.
 */
#pragma once
// A library host for tests: records every message, status and notice, and
// answers questions with a chosen button.
#include <string>
#include <vector>

#include "common/chunk_file.h"
#include "libraries/library_host.h"

struct RecordingHost : LibraryHost {
  struct Message {
    std::string text;
    int buttonsOrKind;
    int icon;  // -1 for catalogue messages
  };
  std::vector<Message> messages;
  std::vector<std::string> statuses;
  std::vector<int> notices;
  int modifiedCalls = 0;
  int answer = kResultOk;
  std::int32_t writeError = 0;
  bool failMaterialChunk = false;
  bool materialChunkWritten = false;

  int ShowMessageDialog(const std::string& text, int buttons, int icon) override {
    messages.push_back({text, buttons, icon});
    return answer;
  }
  int ShowErrorMessage(const std::string& text, int kind) override {
    // Error messages return OK whatever answer holds; only dialogs use the chosen button.
    messages.push_back({text, kind, -1});
    return kResultOk;
  }
  void ShowStatus(const std::string& message, const std::string& detail) override {
    statuses.push_back(message + "|" + detail);
  }
  void UpdateInterface(int code) override { notices.push_back(code); }
  // Counts calls with true and with false alike.
  void SetModelModified(bool) override { ++modifiedCalls; }
  void WriteLayerMaterialChunk(ChunkWriter& writer) override {
    // The declared length of 4 is exactly the one int32 that follows. A requested failure is
    // raised after the chunk is complete.
    writer.WriteChunkHeader("MATv401", 4);
    writer.WriteInt32(0);
    materialChunkWritten = true;
    if (failMaterialChunk) writer.SetWriteError();
  }
  // The pointer leads into this object, so the host must outlive whatever keeps it.
  std::int32_t* WriteErrorFlag() override { return &writeError; }
};
