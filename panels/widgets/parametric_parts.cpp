#include "panels/widgets/parametric_parts.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolBar>
#include <cctype>
#include <cmath>
#include <string>

#include "commands/command_ids.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "panels/widgets/child_object_dialog.h"
#include "panels/widgets/duplicate_dialog.h"
#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/parametric_objects.h"
#include "panels/parametric_table.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/parametric_page.h"

namespace olx::app {

namespace {

constexpr int kRoofRectangle = 302;      // the rectangle tool's argument for a new roof
constexpr int kRoofRectangleDrawn = 303; // ... once its first corner is down
constexpr int32_t kOptLinkDuplicates = 4;
constexpr int32_t kDontAskDuplicate = 2;  // "User_DontAsk" bit 2

}  // namespace

namespace {
constexpr int kParametricPage = 6;

// The tool bar's button of a command that starts a tool (it stays pressed
// while the tool runs), pressed as when the user clicks it; nothing when
// the window has no such button.
void PressToolBarButton(QMainWindow* frame, int command) {
  if (!frame) return;
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->isCheckable() && a->property("command").toInt() == command) {
        a->setChecked(true);
        return;
      }
}
// New openings (the selection after an insertion) that carry no element of
// their own kind take the library's default one, primary and alternate, so
// that a window is glazed for the thermal and lighting runs.
void GiveOpeningsTheirDefaultElements(Model3DClass& m, const LibraryClass& library) {
  for (int i = 0; i < m.objects.Count(); ++i) {
    ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    const int element = library.GetDefaultElement(o.type);
    if (element < 0 || library.GetElementType(element) != o.type) continue;
    if (library.GetElementType(o.material) != o.type) o.material = element;
    if (library.GetElementType(o.alternate) != o.type) o.alternate = element;
  }
}

// A status line for openings that went into a surface that does not stand
// upright (a floor, ceiling or roof picked by mistake): the new opening
// lies flat in it, and the user is told where it went.
void SayWhereFlatOpeningsWent(Model3DClass& m) {
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected || !(o.flags & kObjLinkedChild) || !m.IsValidObject(o.link)) continue;
    const ObjectData& parent = m.objects[o.link];
    const Vector3D n = parent.plane.Normal();
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0.0f) || std::fabs(n.z) < 0.1f * length) continue;  // an upright parent
    std::string kind = LibraryClass::GetTypeName(o.type), into = LibraryClass::GetTypeName(parent.type);
    for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : into) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string detail = "The new " + kind + " lies flat in the " + into + " (object " + std::to_string(o.link) +
                               "), not in a wall: select a wall first to put it there.";
    const std::string caption = "Inserted into " + into;
    m.ShowStatus(caption.c_str(), detail.c_str());
    return;
  }
}

}  // namespace

ParametricParts::ParametricParts(ProgramInterface& program, WindowInterface& window)
    : program_(program), window_(window) {
  ParametricTableHost t;
  t.formatLength = [](float mm) { return FormatLengthText(GlobalLengthUnits, mm); };
  t.parseLength = [](const std::string& text) {
    const float v = ParseLengthText(GlobalLengthUnits, text);
    return std::isfinite(v) && IsUsableLength(v) ? v : 0.0f;
  };
  t.evaluate = [](const std::string& text) {
    const float v = EvaluateNumber(text);
    return std::isfinite(v) ? v : 0.0f;
  };
  t.readSetting = [](const SettingKey& key) { return ReadSetting(key); };
  t.writeSetting = [](const SettingKey& key, const std::string& text) { WriteSetting(key, text); };
  t.build = [this](int kind, const float* params) { return Build(kind, params); };
  t.turnSelection = [this](const TransformData& turn) { TurnSelection(turn); };
  table_ = std::make_unique<ParametricTable>(window_.Cursor().parameters, std::move(t));

  ParametricPageHost p;
  p.picturesFolder = SharedDataFolder() + "/Resources";
  p.created = [this] {
    window_.FocusCommandEntry();
    window_.RedrawCanvas();
  };
  page_ = new ParametricPage(*table_, std::move(p));
  window_.InstallPanelPage(kParametricPage, page_, "Objects", "Parametric Objects");
  child_ = new ChildObjectDialog(program_.Model(), window_.Cursor(), window_.Frame());
  child_->showHelp = [this](const std::string& topic) {
    if (program_.Help()) program_.Help()->ShowHelpTopic(topic);
  };
}

ParametricParts::~ParametricParts() {
  program_.RemoveListener(this);
  window_.Hooks().createRoof = nullptr;
}

void ParametricParts::Changed() {
  Model3DClass& m = program_.Model();
  m.UpdateInterface(kEvObjects);
  m.UpdateInterface(kEvObjectCounts);
  window_.RedrawCanvas();
}

int ParametricParts::Build(int kind, const float* params) {
  EditCursorClass& c = window_.Cursor();
  // Whatever tool was running ends first (a roof rectangle, an object
  // being drawn); the new objects come with the selection tool.
  if (c.GetToolMode() != kToolSelect) c.StartTool(kToolSelect, 0, -1);
  const int built = CreateParametricObject(program_.Model(), kind, params);
  Changed();
  return built;
}

void ParametricParts::TurnSelection(const TransformData& t) {
  Model3DClass& m = program_.Model();
  {
    ChildIndexScope children(m);
    for (int i = 0; i < m.objects.Count(); ++i)
      if (m.objects[i].state == kSelected) ApplyTransform(m, t, i);
  }
  m.UpdateLinks(0);
  Changed();
}

void ParametricParts::ShowPage() {
  if (page_) window_.ShowPanelPage(kParametricPage);
}

int ParametricParts::RoofTool() {
  window_.Cursor().StartTool(kToolRectangle, 0, kRoofRectangle);
  // From the menu or the keyboard too, the modelling bar shows the tool.
  if (window_.Cursor().GetToolMode() == kToolRectangle) PressToolBarButton(window_.Frame(), cmd::kPitchedRoof);
  if (page_) page_->ShowKind(0);
  ShowPage();
  return 1;
}

void ParametricParts::RectangleDone() {
  EditCursorClass& c = window_.Cursor();
  if (c.toolArgument != kRoofRectangleDrawn && c.toolArgument != kRoofRectangle) return;
  const Vector3D a = c.rectangle[0], b = c.rectangle[1];
  if (Distance3D(a, b) < 1.0f) return;
  float* p = c.parameters;
  p[0] = std::fabs(b.x - a.x);
  p[1] = std::fabs(b.y - a.y);
  p[7] = std::fmin(a.x, b.x);
  p[8] = std::fmin(a.y, b.y);
  p[9] = a.z;
  c.toolMode = kToolRectangle;
  c.DrawToolOverlay(kToolRectangle);
  if (page_) {
    if (page_->Kinds()->currentIndex() != 0) page_->ShowKind(0);
    else page_->Refresh();
  }
  // The table now holds the footprint: the user is told so, and how to go on.
  const auto length = [](float mm) {
    std::string text = FormatLengthText(GlobalLengthUnits, mm);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  const std::string detail = " Roof footprint " + length(p[0]) + " x " + length(p[1]) + " from (" + length(p[7]) +
                             ", " + length(p[8]) + ") taken: Create New Object builds the roof...";
  program_.Status().ShowStatus("Add Roof", detail.c_str());
}

void ParametricParts::CreateRoof() {
  if (!page_) return;
  if (page_->Kinds()->currentIndex() != 0) page_->ShowKind(0);
  page_->Create();
}

int ParametricParts::InsertChildObject() {
  child_->Prepare();
  if (program_.Model().IsRemote()) {
    // A script or a peer gets no dialog: the remembered type and sizes.
    const int made = child_->Insert();
    if (made) GiveOpeningsTheirDefaultElements(program_.Model(), program_.Library());
    Changed();
    if (made) SayWhereFlatOpeningsWent(program_.Model());
    return made;
  }
  child_->adjustSize();
  const int answer = child_->exec();
  if (answer != QDialog::Accepted) return 0;
  GiveOpeningsTheirDefaultElements(program_.Model(), program_.Library());
  Changed();
  SayWhereFlatOpeningsWent(program_.Model());
  return 1;
}

int ParametricParts::Duplicate(bool quick) {
  Model3DClass& m = program_.Model();
  EditCursorClass& c = window_.Cursor();
  int32_t& dontAsk = program_.Settings().dontAsk;
  if ((quick && (dontAsk & kDontAskDuplicate)) || m.IsRemote()) {
    if (m.selectedCount <= 0) return 0;
    const int r = DuplicateSelection(c);
    Changed();
    return r;
  }
  DuplicateOptions options;
  options.offset[0] = c.duplicateOffset.x;
  options.offset[1] = c.duplicateOffset.y;
  options.offset[2] = c.duplicateOffset.z;
  options.linkAsChildren = m.IsOptionSet(kOptLinkDuplicates) != 0;
  options.dontAskAgain = (dontAsk & kDontAskDuplicate) != 0;
  DuplicateDialog dialog(options, window_.Frame());
  dialog.showHelp = [this](const std::string& topic) {
    if (program_.Help()) program_.Help()->ShowHelpTopic(topic);
  };
  if (dialog.exec() != QDialog::Accepted || !dialog.Read(options)) return 0;
  c.duplicateOffset = Vector3D(options.offset[0], options.offset[1], options.offset[2]);
  m.SetOption(kOptLinkDuplicates, options.linkAsChildren ? 1 : 0);
  dontAsk = options.dontAskAgain ? dontAsk | kDontAskDuplicate : dontAsk & ~kDontAskDuplicate;
  if (m.selectedCount <= 0) {
    m.ShowMessage("Nothing currently selected.\nPlease select the object(s) you wish to duplicate and try again.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  const int r = DuplicateSelection(c);
  Changed();
  return r;
}

std::unique_ptr<ParametricParts> InstallParametricParts(ProgramInterface& program, WindowInterface& window,
                                                        CommandSet& set) {
  auto parts = std::make_unique<ParametricParts>(program, window);
  ParametricParts& c = *parts;
  window.Hooks().createRoof = [&c] { c.CreateRoof(); };
  program.AddListener(&c);
  set.Bind(cmd::kDuplicate, [&c](int) { return Recorded(c.Duplicate(false)); });
  set.Bind(cmd::kQuickDuplicate, [&c](int) { return Recorded(c.Duplicate(true)); });
  set.Bind(cmd::kInsertChildObject, [&c](int) { return Recorded(c.InsertChildObject()); });
  set.Bind(cmd::kPitchedRoof, [&c](int) { return Recorded(c.RoofTool()); });
  // The Material Assignments page's menu rows and double clicks reach the
  // material library, the canvas's selection and the command entry box.
  if (auto* materials = window.Frame() ? window.Frame()->findChild<MaterialsPage*>() : nullptr) {
    MaterialsPageHost host;
    host.command = [&program](int command, int argument) { program.Dispatcher().DoCommand(command, argument); };
    host.selectMatching = [&window](int rule, int element) {
      window.Cursor().UpdateSelection(rule, element);
      window.RedrawCanvas();
    };
    host.focusEntry = [&window] { window.FocusCommandEntry(); };
    materials->SetHost(std::move(host));
  }
  return parts;
}

}  // namespace olx::app
