#include "scripting/widgets/script_host_parts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QToolBar>
#include <QUrl>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/widgets/window_interface.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/suite_programs.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "model/undo_store.h"
#include "scripting/model_summary_report.h"
#include "scripting/report_writer.h"
#include "scripting/script_host.h"
#include "scripting/script_interpreter.h"
#include "scripting/widgets/script_output_dialog.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace olx::scripting {

namespace {

namespace cmd = olx::app::cmd;

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// "Description|pattern|..." as the file dialog's filter list.
QString DialogFilter(const std::string& filter) {
  QStringList parts = Latin1(filter).split('|', Qt::SkipEmptyParts);
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i].section('(', 0, 0).trimmed() + " (" + parts[i + 1].split(';').join(' ') + ")";
  return out.join(";;");
}

// Waits for a key press while the window stays responsive; its key code
// (27 for Esc).
int WaitForKey() {
  struct Filter : QObject {
    QEventLoop loop;
    int key = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        key = k == Qt::Key_Escape ? 27 : k;
        loop.quit();
        return true;
      }
      return QObject::eventFilter(o, e);
    }
  } filter;
  qApp->installEventFilter(&filter);
  filter.loop.exec();
  qApp->removeEventFilter(&filter);
  return filter.key;
}

// A command-line word for a path (the suite's programs split their
// parameters as a command line).
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

ScriptHostParts::ScriptHostParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                                 olx::app::CommandSet& commands, ScriptInterpreter& language)
    : program_(program), window_(window), host_(std::make_unique<ScriptHost>(program, language)) {
  QMainWindow* frame = window.Frame();
  dialog_ = new ScriptOutputDialog(frame);
  dialog_->reportOptions = &reportOptions;
  dialog_->reportKind = [this] { return host_->Reports().kind; };
  dialog_->generate = [this](int kind, std::int32_t options) {
    ReportClass& r = host_->Reports();
    r.kind = kind;
    r.useTempFile = 1;
    WriteModelSummaryReport(r, program_.Model(), options, [this](const std::string& text) {
      program_.Messages().Show(text, olx::app::kSetOk, olx::app::kKindWarning);
    });
  };
  dialog_->editScript = [this](const std::string& label) {
    // The model's own script is fetched by the editor from the program's
    // message service; a script file is handed over by name.
    const std::string parameters = label.find("Internal Script") != std::string::npos
                                       ? std::string("-olxscript -dde ORIELUX_v5")
                                       : Quoted(label);
    if (label.find('"') != std::string::npos) return;
    StartSuiteProgram("Quillet", parameters, QGuiApplication::queryKeyboardModifiers(),
                      [this](const std::string& text) {
                        program_.Messages().Show(text, olx::app::kSetOk, olx::app::kKindWarning);
                      },
                      "ORIELUX");
  };
  host_->SetWindow(dialog_);
  // Output shows while a script runs (the Esc poll repaints it).
  host_->Output().lineAdded = [this] {
    if (host_->Running() && !dialog_->isVisible()) dialog_->ShowKeepingText(0);
  };

  ScriptHost& h = *host_;
  ReportClass& r = h.Reports();
  // The report stylesheet comes with the program's shared data.
  r.installFolder = SharedDataFolder();
  r.stylesheetSetting = [] { return ReadSetting(orielux_settings::kUserReportCss); };
  ScriptHostLinks& l = h.links;
  // The script's own questions to its user: asked although message boxes
  // go to the error log while it runs.
  l.userInput = [frame](const std::string& prompt, const std::string& text) -> std::optional<std::string> {
    QInputDialog dialog(frame);
    dialog.setProperty(olx::app::kAsksTheUserProperty, true);
    dialog.setWindowTitle("SCRIPT: User Input");
    dialog.setLabelText(Latin1(prompt));
    dialog.setTextValue(Latin1(text));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toLatin1().toStdString();
  };
  l.confirmShell = [frame](const std::string& question) {
    QMessageBox box(QMessageBox::Question, "WARNING: Shell Access", Latin1(question),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, frame);
    box.setDefaultButton(QMessageBox::No);
    box.setProperty(olx::app::kAsksTheUserProperty, true);
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? 0 : answer == QMessageBox::No ? 1 : 2;
  };
  l.startFile = [](const std::string& operation, const std::string& file) {
    (void)operation;
    const QFileInfo info(Latin1(file));
    // A program starts by itself (no shell); anything else opens with the
    // desktop's program for it.
    if (info.isFile() && info.isExecutable()) return QProcess::startDetached(info.absoluteFilePath(), {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  };
  l.openDocument = [](const std::string& path) {
    if (IsOpenableReportFile(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(Latin1(path)));
  };
  l.chooseFile = [frame](const std::string& title, const std::string& filter) {
    QFileDialog dialog(frame, Latin1(title), QString(), DialogFilter(filter));
    TypeFilesByName(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setProperty(olx::app::kAsksTheUserProperty, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  l.waitForKey = [] { return WaitForKey(); };
  l.readAllowed = [] { return ReadSetting(orielux_settings::kAllowedModelScripts); };
  l.writeAllowed = [](const std::string& text) { WriteSetting(orielux_settings::kAllowedModelScripts, text); };

  // The permission notice: it never blocks the program or its peers.
  notice_ = new QToolBar("Model Script", frame);
  notice_->setObjectName("ModelScriptNotice");
  notice_->setMovable(false);
  noticeText_ = new QLabel(
      "  This model holds a script. Scripts can change the model and write files: allow it only when you trust "
      "where the model came from.  ",
      notice_);
  // The two answers come first and the text takes the width left: a narrow
  // window cuts the end of the sentence (whole in the tip), never folds the
  // text or the answers away.
  noticeText_->setToolTip(noticeText_->text().trimmed());
  noticeText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  noticeText_->setMinimumWidth(80);
  QAction* allow = notice_->addAction("Allow Script");
  allow->setObjectName("ActionAllowModelScript");
  QAction* keep = notice_->addAction("Keep Disabled");
  keep->setObjectName("ActionKeepModelScriptDisabled");
  notice_->addWidget(noticeText_);
  notice_->hide();
  QObject::connect(allow, &QAction::triggered, notice_, [this] {
    notice_->hide();
    host_->AllowWaitingModelScript();
  });
  QObject::connect(keep, &QAction::triggered, notice_, [this] {
    notice_->hide();
    host_->RefuseWaitingModelScript();
  });
  l.modelScriptWaiting = [this, frame] {
    // Placed when first needed, after every other tool bar: a row of its own.
    if (frame->toolBarArea(notice_) == Qt::NoToolBarArea) {
      frame->addToolBarBreak(Qt::TopToolBarArea);
      frame->addToolBar(Qt::TopToolBarArea, notice_);
    }
    notice_->show();
  };

  // Commands.
  commands.Bind(cmd::kModelSummary, [this](int) {
    dialog_->Prepare(1, true);
    return olx::app::Recorded(1);
  });
  commands.Bind(cmd::kScriptOutput, [this, frame](int) {
    // Offered only once a script or a report made the window.
    const char* const none = " No script has written anything yet: Tools > Run Script File... runs one.";
    if (!dialog_->Exists()) {
      program_.Status().ShowStatus(nullptr, none);
      return olx::app::Recorded(0);
    }
    dialog_->ShowScriptResults();
    CentreControlOn(frame, dialog_);
    if (dialog_->LineCount() == 0) program_.Status().ShowStatus(nullptr, none);
    return olx::app::Recorded(1);
  });
  DroppedScriptRunner() = [this](const std::string& path) { return host_->RunScriptFile(path); };
  // set.internal.script: the script runs once the user allowed it.
  language.Window().modelScriptChanged = [this](const std::string& notes) { host_->LoadModelScript(notes); };

  // OnSave and OnModel follow the commands the dispatcher runs.
  auto& hooks = program_.Dispatcher().Hooks();
  previousBusy_ = hooks.busyChanged;
  hooks.busyChanged = [this](bool busy) {
    if (previousBusy_) previousBusy_(busy);
    if (busy) CommandStarts();
  };
  previousDone_ = hooks.commandDone;
  hooks.commandDone = [this](int command, int argument) {
    if (previousDone_) previousDone_(command, argument);
    CommandDone(command, argument);
  };
  program_.AddListener(this);
}

ScriptHostParts::~ScriptHostParts() {
  program_.RemoveListener(this);
  program_.Dispatcher().Hooks().busyChanged = previousBusy_;
  program_.Dispatcher().Hooks().commandDone = previousDone_;
  DroppedScriptRunner() = nullptr;
  host_->Language().Window().modelScriptChanged = nullptr;
  host_->SetWindow(nullptr);
}

void ScriptHostParts::CommandStarts() {
  UndoClass& undo = program_.Undo();
  slotBefore_ = undo.currentSlot;
  kindBefore_ = undo.levels[undo.PreviousSlot()].kind;
}

void ScriptHostParts::CommandDone(int command, int argument) {
  if (host_->Running() || !host_->ModelScriptStarted()) return;
  UndoClass& undo = program_.Undo();
  if ((command == cmd::kSave || command == cmd::kSaveAs) && !program_.Model().modified)
    host_->FireScriptEvent(kOnSave);
  // The command changed the model when it recorded an undo step.
  if (undo.currentSlot != slotBefore_ || undo.levels[undo.PreviousSlot()].kind != kindBefore_) {
    host_->modelCommand = command;
    host_->modelArgument = argument;
    host_->FireScriptEvent(kOnModel);
  }
}

void ScriptHostParts::ModelLoaded(bool newModel) {
  if (!newModel) return;
  notice_->hide();
  const ProjectInfo* info = program_.ProjectInformation();
  host_->LoadModelScript(info ? info->notes : std::string());
}

void ScriptHostParts::ProjectNotesChanged() {
  // The notes changed in the project information dialog: their script runs
  // only when the user allowed that very text (by "Allow Script", now or
  // before); anything else waits for the notice.
  const ProjectInfo* info = program_.ProjectInformation();
  notice_->hide();
  host_->LoadModelScript(info ? info->notes : std::string());
}

void ScriptHostParts::FireScriptEvent(int kind) {
  if (!host_->Running()) host_->FireScriptEvent(kind);
}

std::unique_ptr<ScriptHostParts> InstallScriptHostParts(olx::app::ProgramInterface& program,
                                                        olx::app::WindowInterface& window,
                                                        olx::app::CommandSet& commands,
                                                        ScriptInterpreter& language) {
  return std::make_unique<ScriptHostParts>(program, window, commands, language);
}

}  // namespace olx::scripting
