// What a script gives the program to do on its main thread cannot hold it
// past Esc, through the real main window: the "pause" command a script
// runs keeps the program answering its user and its peers and ends with
// Esc (from Tools > Run Script File..., as the model's own script, and as
// a model script a peer's command set off); a script's questions show a
// bounded text; file names holding a NUL are refused with a message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <string>
#include <vector>

#include "app/parts/tests/peer_commands.h"
#include "app/parts/tests/script_safety_fixture.h"
#include "app/window/command_entry_box.h"
#include "common/dde_frame.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "scripting/script_host.h"
#include "scripting/widgets/script_host_parts.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// What the user and a peer got while a script waited in a pause.
struct Meanwhile {
  std::vector<int32_t> peer;
  std::string typed;
};

}  // namespace

// The "pause" command keeps the program usable for its time: from a
// script, the user's typing reaches the command entry box and a peer is
// answered meanwhile, and Esc ends the pause and the run within a second,
// the run ending at the pause's line. The model then answers its peers and
// saves.
TEST_F(ScriptSafetyWindowTest, EscEndsAPauseCommandWhileTheProgramAnswers) {
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  Meanwhile seen;
  box->SetEditMode(true);
  auto meanwhile = [this, box, &seen] {
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "typed");
    seen.typed = box->text().toStdString();
    seen.peer = SocketExecute({"set.zone.name 1 Meanwhile"}, 5000);
  };
  const std::string pause = "cmd('set.zone.name 1 Paused')\r\ncmd('pause 60000')\r\nprint('not reached')\r\n";

  // From the Tools menu: the program runs a command, which lets peers in
  // while it pauses (they heard busy).
  {
    SCOPED_TRACE("Tools > Run Script File...");
    const Run run = RunFromToolsMenu(Script("pause.scr", pause), 700, meanwhile);
    ASSERT_GE(run.sincePress, 0) << Memo();
    EXPECT_LT(run.sincePress, Within(1000));
    EXPECT_EQ(Memo(), "pause.scr:2: script aborted by user.");
    EXPECT_EQ(ZoneName(), "Meanwhile");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }

  // The model's own script, allowed for its file: the pause serves a peer's
  // command as it serves the user.
  {
    SCOPED_TRACE("a model script");
    WriteSetting(orielux_settings::kAllowedModelScripts, "");
    const std::string path = ModelWithNotes("pause.olx", "!#SCRIPT-Start\r\n" + pause + "!#SCRIPT-Stop\r\n");
    ASSERT_TRUE(program.OpenModelFile(path));
    ASSERT_TRUE(Waiting());
    seen = Meanwhile{};
    parts->OutputWindow().ClearText();
    QAction* allow = parts->Notice()->findChild<QAction*>("ActionAllowModelScript");
    const Run run = WithEsc("the model script", 700, [allow] { allow->trigger(); }, meanwhile);
    ASSERT_GE(run.sincePress, 0) << Memo();
    EXPECT_LT(run.sincePress, Within(1000));
    EXPECT_EQ(Memo(), "ModelScript:2: script aborted by user.");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_EQ(ZoneName(), "Meanwhile");
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }

  // A peer's command sets the model script's clock event off: the peer has
  // its answer within a second of Esc, and a second peer's command runs
  // inside the pause meanwhile (it was answered busy).
  {
    SCOPED_TRACE("a model script set off by a peer");
    Info().notes = "!#SCRIPT-Start\r\nfunction OnTime(h)\r\n  cmd('pause 60000')\r\nend\r\n!#SCRIPT-Stop\r\n";
    program.Interface().ProjectNotesChanged();
    parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
    ASSERT_TRUE(parts->Host().ModelScriptStarted());
    parts->OutputWindow().ClearText();
    seen = Meanwhile{};
    std::vector<int32_t> answer;
    const Run run = WithEsc("a peer's set.time", 700, [&answer] { answer = SocketExecute({"set.time 12"}, 20000); },
                            meanwhile);
    ASSERT_GE(run.sincePress, 0) << Memo();
    EXPECT_LT(run.sincePress, Within(1000));
    EXPECT_EQ(answer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_EQ(Memo(), "ModelScript:2: script aborted by user.");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }
}

// A script's question to its user shows at most 511 characters of the
// prompt it gives (a 64 MiB prompt held the dialog's layout, and the
// program with it), and Esc in it answers nil at once. A shell command
// longer than 511 characters is not asked about (cut, the question would
// not show what would start): the script hears that it was not run.
TEST_F(ScriptSafetyWindowTest, AScriptsQuestionsShowABoundedText) {
  std::string prompt, text;
  // From the moment the main thread takes the question up to the dialog
  // shown, and from Esc in it to the end of the run.
  Clock::time_point asked{}, shown{}, answered{};
  auto& userInput = parts->Host().links.userInput;
  const auto ask = userInput;
  userInput = [&](const std::string& p, const std::string& t) {
    asked = Clock::now();
    return ask(p, t);
  };
  // Answered with Esc as soon as it shows.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    answer.stop();
    shown = Clock::now();
    prompt = dialog->labelText().toStdString();
    text = dialog->textValue().toStdString();
    answered = Clock::now();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  answer.start(20);
  RunFromToolsMenu(Script("ask.scr", "local answer = getUserInput(string.rep('p', 2^26) .. 'end', string.rep('d', 2^26))\n"
                                     "print(answer == nil, 'after')"),
                   60000);
  const Clock::time_point ended = Clock::now();
  answer.stop();
  userInput = ask;
  ASSERT_NE(shown, Clock::time_point{});
  EXPECT_LT(Ms(shown - asked), 1000);
  EXPECT_LT(Ms(ended - answered), Within(1000));
  EXPECT_TRUE(prompt == std::string(511, 'p')) << prompt.size() << " characters";
  EXPECT_TRUE(text == std::string(32767, 'd')) << text.size() << " characters";
  EXPECT_EQ(Memo(), "true, after");

  ModalDialogsSeen dialogs;
  RunFromToolsMenu(
      Script("shell.scr", "shell(string.rep('f', 2^26), 'open')\nshell(string.rep('f', 507), 'open')\nprint('went on')"),
      60000);
  EXPECT_EQ(Memo(), "warning: shell command not run: it is longer than 511 characters.\n"
                    "warning: shell command not run: it is longer than 511 characters.\nwent on");
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  EXPECT_TRUE(PeerAnswers());
}

// A file name holding a NUL, read as a C string, would name another file
// ("a.txt\0/../b.txt" opened a.txt): the script's files, the report file,
// the shell command, the folder and the sound refuse it with a message,
// and nothing is opened, written, removed or started.
TEST_F(ScriptSafetyWindowTest, FileNamesHoldingANulAreRefusedWithAMessage) {
  const std::string folder = olx::testing::TestFolder();
  olx::testing::WriteText(folder + "/keep.txt", "kept");
  ModalDialogsSeen dialogs;
  const Run run = RunFromToolsMenu(
      Script("names.scr",
             "print((select(2, io.open('a.txt\\0/../b.txt', 'w'))))\n"
             "print((select(2, pcall(io.lines, 'keep.txt\\0x'))))\n"
             "print((select(2, writeto('a.txt\\0x'))))\n"
             "print((select(2, remove('keep.txt\\0x'))))\n"
             "print((select(2, rename('keep.txt\\0x', 'moved.txt'))))\n"
             "print((select(2, rename('keep.txt', 'moved.txt\\0x'))))\n"
             "print((select(2, pcall(dofile, 'keep.txt\\0x'))))\n"
             "shell('a.txt\\0x', 'open')\n"
             "script('dir', 'sub\\0x')\n"
             "script('play', 'a.wav\\0x')\n"
             "reportOpen('textf', 'report.txt\\0/../a.txt')\n"
             "print('not reached')"),
      60000);
  EXPECT_EQ(run.sincePress, -1);
  const std::string file = folder + "/a.txt: the file name holds a NUL character";
  const std::string kept = folder + "/keep.txt: the file name holds a NUL character";
  EXPECT_EQ(Memo(), file + "\n" + kept + "\n" + file + "\n" + kept + "\n" + kept + "\n" + folder +
                        "/moved.txt: the file name holds a NUL character\n" + kept +
                        "\nwarning: shell command not run: it holds a NUL character."
                        "\nerror: invalid directory: its name holds a NUL character."
                        "\nwarning: the sound cannot be played: its name holds a NUL character."
                        "\nwarning: report not opened: its file name holds a NUL character."
                        "\nnames.scr:11: could not initialise report generator.");
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  for (const char* name : {"a.txt", "b.txt", "moved.txt", "report.txt"})
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
  EXPECT_EQ(olx::testing::ReadText(folder + "/keep.txt"), "kept");
  EXPECT_TRUE(Saves());
}

// A script's workbook that is long to write (two million cells) and a
// report table of a million rows are written on the main thread as a
// calculation that Esc stops between their cells and rows: the run ends
// within a second of Esc at that call, the file is not written (the rows
// written stay), the stopped script's workbook is not written out to be
// shown, and the program answers its peers and saves.
TEST_F(ScriptSafetyWindowTest, EscEndsALongSpreadsheetOrReportWrite) {
  olx::scripting::ScriptHost& host = parts->Host();
  const std::string folder = olx::testing::TestFolder();
  host.Excel().privateFolder = folder + "/shown";
  std::filesystem::create_directories(host.Excel().privateFolder);
  {
    SCOPED_TRACE("a workbook saved");
    const Run run = RunFromToolsMenu(
        Script("save.scr",
               "excel('range A1:P62500')\nexcel('value 12345')\nexcel('range A62501:P125000')\n"
               "excel('value 12345')\nprint('saving')\nexcel('saveas big.xlsx')\nprint('not reached')"),
        60000, {}, [&] { return host.Excel().feedback && parts->OutputWindow().LineCount() >= 1; });
    ASSERT_GE(run.sincePress, 0) << Memo();
    EXPECT_LT(run.sincePress, Within(1000));
    EXPECT_EQ(Memo(), "saving\nwarning: could not save the workbook as '" + folder +
                          "/big.xlsx': stopped by the user.\nsave.scr:6: script aborted by user.\n"
                          "warning: the script's workbook was not shown: the script was stopped.");
    for (const auto& e : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find("big.xlsx"), std::string::npos) << e.path();
    EXPECT_TRUE(std::filesystem::is_empty(host.Excel().privateFolder));
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }
  {
    SCOPED_TRACE("a report table");
    const Run run = RunFromToolsMenu(
        Script("table.scr", "reportAddTable('rows', string.rep('a|b|c\\n', 1048576), 3, 1, 1)\nprint('not reached')"),
        60000, {}, [&] { return host.Reports().feedback && parts->OutputWindow().LineCount() > 1000; });
    ASSERT_GE(run.sincePress, 0) << parts->OutputWindow().LineCount();
    EXPECT_LT(run.sincePress, Within(1000));
    EXPECT_LT(parts->OutputWindow().LineCount(), 1048576);
    EXPECT_EQ(Memo().substr(Memo().rfind('\n') + 1), "table.scr:1: script aborted by user.");
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }
  // Not stopped: a million cells fitted across all 16,384 columns are saved
  // (their widths once took hours to work out).
  const Run fitted = RunFromToolsMenu(
      Script("fit.scr",
             "excel('range A1:XFD1')\nexcel('column fit')\nexcel('range A1:XFD61')\nexcel('value x')\n"
             "excel('saveas fit.xlsx')\nprint('saved')"),
      60000);
  EXPECT_EQ(fitted.sincePress, -1);
  EXPECT_EQ(Memo(), "saved");
  EXPECT_GT(std::filesystem::file_size(folder + "/fit.xlsx"), 0u);
}

// A file name of megabytes names no file: the report, the folder and the
// sound refuse it at once, before it is copied into messages (a report's
// name of 64 MiB once filled the output window line by line for 24 s after
// the run).
TEST_F(ScriptSafetyWindowTest, AFileNameOfMegabytesIsRefusedAtOnce) {
  const Run run = RunFromToolsMenu(Script("long.scr",
                                          "script('dir', string.rep('d', 2^26))\n"
                                          "script('play', string.rep('p', 2^26))\n"
                                          "reportOpen('textf', string.rep('n', 2^26))\nprint('not reached')"),
                                   60000);
  EXPECT_EQ(run.sincePress, -1);
  EXPECT_EQ(Memo(), "error: invalid directory: its name is longer than 4095 characters.\n"
                    "warning: the sound cannot be played: its name is longer than 4095 characters.\n"
                    "warning: report not opened: its file name is longer than 4095 characters.\n"
                    "long.scr:3: could not initialise report generator.");
  EXPECT_TRUE(PeerAnswers());
}

// The program has no sound output: a script's "play" option says so for a
// sound file as it comes (a PCM WAV beside the script) and for a missing
// one, "stop" has nothing to stop, and the script goes on to its end.
TEST_F(ScriptSafetyWindowTest, PlayingASoundSaysTheProgramHasNoSoundOutput) {
  const std::string folder = olx::testing::TestFolder();
  // 8 kHz, mono, 8 bits: a RIFF header of 44 bytes and 800 samples of silence.
  std::string wav = "RIFF";
  auto le = [&wav](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += char((v >> (8 * i)) & 0xFF);
  };
  le(36 + 800, 4);
  wav += "WAVEfmt ";
  le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(8000, 4), le(1, 2), le(8, 2);
  wav += "data";
  le(800, 4);
  wav += std::string(800, char(0x80));
  olx::testing::WriteText(folder + "/chime.wav", wav);
  const Run run = RunFromToolsMenu(Script("sound.scr", "script('play', 'chime.wav')\nscript('stop', '')\n"
                                                       "script('play', 'missing.wav')\nprint('went on')"),
                                   60000);
  EXPECT_EQ(run.sincePress, -1);
  EXPECT_EQ(Memo(), "warning: the sound 'chime.wav' cannot be played: this program has no sound output.\n"
                    "warning: the sound 'missing.wav' cannot be played: this program has no sound output.\n"
                    "went on");
  EXPECT_TRUE(PeerAnswers());
}
