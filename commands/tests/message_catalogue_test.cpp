/*
 * Checks the titles, texts, file filters and button sets that message boxes draw on, and the
 * service that turns a request into an answer. The service tests hand MessageService a presenter
 * with a scripted result, a log that keeps its lines, and a pointer to an int owned by the test.
 * While that int is 0 the presenter's answer comes back; when it holds kRemoteCommand the
 * presenter is passed over and the service answers by itself. The int is looked at again on later
 * calls, so a test can switch modes on one service object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commands/message_catalogue.h"
#include "model/model3d.h"

using namespace olx::app;

namespace {

// Gives the same answer until a test changes it. Titles and texts are kept in call order, so an
// empty titles list proves that no box was shown.
struct ScriptedPresenter : MessagePresenter {
  int answer = 1;
  std::vector<std::string> titles, texts;
  int Present(const std::string& title, const std::string& text, const ButtonLayout&, int) override {
    titles.push_back(title);
    texts.push_back(text);
    return answer;
  }
};
struct Log : ErrorLog {
  std::vector<std::string> lines;
  void AddMessage(const std::string& t) override { lines.push_back(t); }
};

}  // namespace

TEST(MessageCatalogue, TitlesByKind) {
  // Kind 7 gets the same title as 64, so a kind with no title of its own falls back to Message.
  const struct {
    int kind;
    const char* title;
  } cases[] = {{16, "ORIELUX: Error"},       {32, "ORIELUX: What To Do?"},  {48, "ORIELUX: Warning"},
               {-999, "ORIELUX: Aborting Command"}, {-998, "ORIELUX: Confirmation"}, {64, "ORIELUX: Message"},
               {7, "ORIELUX: Message"}};
  for (const auto& c : cases) EXPECT_EQ(MessageTitle(c.kind), c.title) << c.kind;
}

TEST(MessageCatalogue, CatalogueTexts) {
  // Code 0 puts the advice after the caller's text, 9 works the text into a sentence, 10 drops it,
  // and 42 returns it unchanged.
  EXPECT_EQ(CatalogueText("save.olx", 0),
            "save.olx\n\nPlease check disk space and access privileges before trying again.");
  EXPECT_EQ(CatalogueText("offset", 9),
            "Nothing currently selected.\nPlease select the object(s) you wish to offset and try again.");
  EXPECT_EQ(CatalogueText("ignored", 10),
            "No cutting plane defined.\nFirst assign a plane or single segment line as the cutting plane and "
            "try again.");
  EXPECT_EQ(CatalogueText("x", 8), "ERROR: Load failed! Could not open specified file.\n\nx");
  EXPECT_EQ(CatalogueText("as it is", 42), "as it is");
  EXPECT_EQ(ConfirmationText("user", 1), "Current user setting successfully saved as default startup values.");
  EXPECT_EQ(ConfirmationText("plain", 0), "plain");
}

TEST(MessageCatalogue, FileFilters) {
  EXPECT_EQ(GetFileFilter(1), "Orielux Model Files (*.OLX)|*.olx|");
  EXPECT_EQ(GetFileFilter(35), "HTML Files (*.HTML)|*.htm;*.html|");
  EXPECT_EQ(GetFileFilter(7), "All Files (*.*)|*.*||");
  // Index 99 falls back to the filter of index 7, which ends in two bars where the others end in
  // one.
  EXPECT_EQ(GetFileFilter(99), "All Files (*.*)|*.*||");
}

TEST(MessageCatalogue, ButtonSetsDefaultsAndEscape) {
  ButtonLayout b;
  ASSERT_TRUE(GetMessageButtons(3, b));
  // defaultButton is an index into buttons, while escapeResult is already a result code and needs
  // no lookup.
  EXPECT_EQ(b.buttons[b.defaultButton].result, kResultYes);
  EXPECT_EQ(b.escapeResult, kResultCancel);
  ASSERT_TRUE(GetMessageButtons(4, b));
  // A Yes/No set leaves slot 0 blank, so the first slot cannot be taken for the first visible
  // button.
  EXPECT_STREQ(b.buttons[0].caption, "");
  EXPECT_EQ(b.buttons[b.defaultButton].result, kResultYes);
  EXPECT_EQ(b.escapeResult, kResultNo);  // closing a Yes/No box never says Yes
  ASSERT_TRUE(GetMessageButtons(67, b));
  EXPECT_STREQ(b.buttons[1].caption, "&Open");
  // The caption and the result differ here: the button that reads Open reports kResultNo, so a
  // caller using set 67 must test for that.
  EXPECT_EQ(b.buttons[1].result, kResultNo);
  EXPECT_FALSE(GetMessageButtons(5, b));
}

TEST(MessageService, ShowsThroughThePresenterWhenInteractive) {
  int busy = 0;
  ScriptedPresenter presenter;
  Log log;
  MessageService m(&presenter, &log, &busy);
  presenter.answer = kResultNo;
  EXPECT_EQ(m.Show("Save?", kSetYesNoCancel, kKindQuestion), kResultNo);
  EXPECT_EQ(presenter.titles.back(), "ORIELUX: What To Do?");
  EXPECT_EQ(m.ShowErrorMessage("a", 8), kResultNo);
  EXPECT_EQ(presenter.titles.back(), "ORIELUX: Aborting Command");
  EXPECT_TRUE(log.lines.empty());
}

TEST(MessageService, RemoteCommandsLogMessagesAndTakeTheSafeAnswer) {
  int busy = kRemoteCommand;
  ScriptedPresenter presenter;
  Log log;
  MessageService m(&presenter, &log, &busy);
  EXPECT_EQ(m.Show("Disk full", kSetOk, kKindWarning), kResultOk);
  // This is the one line the size check further down still finds after four questions.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Disk full"});
  // Questions are not logged, and a destructive OK/Cancel is not confirmed.
  EXPECT_EQ(m.Show("Reset world origin to the current transformation origin?", kSetOkCancel, kKindQuestion),
            kResultCancel);
  EXPECT_EQ(m.Show("Save changes?", kSetYesNoCancel, kKindQuestion), kResultCancel);
  EXPECT_EQ(m.Show("Delete?", kSetYesNo, kKindQuestion), kResultNo);
  // A question whose remote use must go ahead says so.
  EXPECT_EQ(m.Show("Go on?", kSetOkCancel, kKindQuestion, kResultOk), kResultOk);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(presenter.titles.empty());
  std::string text = "x";
  // InputText returns false for a remote command, so a caller needs a path for having no text.
  EXPECT_FALSE(m.InputText("t", "p", text));
}

TEST(MessageService, SetNineNineNineKeepsTheCallersButtons) {
  int busy = 0;
  // Copies the layout it is given and answers with its first button, so the 6 below shows that the
  // custom buttons arrived.
  struct Capture : MessagePresenter {
    ButtonLayout seen;
    int Present(const std::string&, const std::string&, const ButtonLayout& b, int) override {
      seen = b;
      return b.buttons[0].result;
    }
  } presenter;
  // A null log is enough, since neither an interactive message nor a remote question is logged.
  MessageService m(&presenter, nullptr, &busy);
  m.SetCustomButtons(ButtonLayout{{{"&Keep", 6}, {"&Replace", 7}, {"&Cancel", 2}}, 0, 2});
  EXPECT_EQ(m.Show("Keep the old zone?", kSetKeepCaptions, kKindQuestion), 6);
  EXPECT_STREQ(presenter.seen.buttons[1].caption, "&Replace");
  busy = kRemoteCommand;
  EXPECT_EQ(m.Show("Keep the old zone?", kSetKeepCaptions, kKindQuestion), kResultCancel);
}
