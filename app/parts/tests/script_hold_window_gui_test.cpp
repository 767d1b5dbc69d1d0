// What a script gives the program to do on its main thread cannot hold it
// past Esc, through the real main window: the "pause" command a script
// runs keeps the program answering its user and its peers and ends with
// Esc (from Tools > Run Script File..., as the model's own script, and as
// a model script a peer's command set off).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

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

  // From the Tools menu: the program runs a command, so peers hear busy.
  {
    SCOPED_TRACE("Tools > Run Script File...");
    const Run run = RunFromToolsMenu(Script("pause.scr", pause), 700, meanwhile);
    ASSERT_GE(run.sincePress, 0) << Memo();
    EXPECT_LT(run.sincePress, 1000);
    EXPECT_EQ(Memo(), "pause.scr:2: script aborted by user.");
    EXPECT_EQ(ZoneName(), "Paused");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kBusy}));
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
    EXPECT_LT(run.sincePress, 1000);
    EXPECT_EQ(Memo(), "ModelScript:2: script aborted by user.");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_EQ(ZoneName(), "Meanwhile");
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }

  // A peer's command sets the model script's clock event off: the peer has
  // its answer within a second of Esc, and a second peer is answered busy
  // meanwhile.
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
    EXPECT_LT(run.sincePress, 1000);
    EXPECT_EQ(answer, (std::vector<int32_t>{olx::dde::kAcknowledged}));
    EXPECT_EQ(Memo(), "ModelScript:2: script aborted by user.");
    EXPECT_EQ(seen.typed, "typed");
    EXPECT_EQ(seen.peer, (std::vector<int32_t>{olx::dde::kBusy}));
    EXPECT_TRUE(PeerAnswers());
    EXPECT_TRUE(Saves());
  }
}
