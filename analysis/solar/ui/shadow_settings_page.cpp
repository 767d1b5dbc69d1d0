/*
 * Builds a scrolling panel that keeps no settings of its own. A click or Enter goes out through a
 * callback in host_, and Show() writes a given state into the controls, with showing_ set so that
 * filling them is not taken for user input. Each callback is tested before it is called, so a host
 * may leave some empty, and after ClearHost() the page still works but reports nothing. The entry
 * callbacks carry no text; the host reads it through the page's accessors.
 */
#include "analysis/solar/ui/shadow_settings_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/solar/shadow_projection.h"
#include "commands/widgets/tag_menu.h"

namespace {

struct FlagBoxSpec {
  const char* name;
  const char* text;
  int flag;
};
// One row makes one check box, and the row order is the order on the page. Flags must differ from
// row to row, because FlagBox() returns the first box whose flag matches.
const FlagBoxSpec kFlagBoxes[] = {
    {"CheckBoxShadowOutline", "Show in Outlines Only", kShadeOutlines},
    {"CheckBoxShadowGround", "Show Ground Outline", kShadeGroundOutlines},
    {"CheckBoxShadowPath", "Daily Sun Path", kShadeDaySunPath},
    {"CheckBoxShadowReverse", "Reverse Sort Shadows", kShadeReverseOrder},
    {"CheckBoxShadowPlan", "Show Floors in Plan", kShadeFootprints},
    {"CheckBoxShadowHiddenCast", "Hidden Zones Cast", kShadeHiddenCast},
    {"CheckBoxShadowHiddenReceive", "Hidden Zones Receive", kShadeHiddenReceive},
    {"CheckBoxShadowReflections", "Show Reflections Only", kShadeReflectionsOnly},
    {"CheckBoxShadowShadows", "Show Shadows Only", kShadeShadowsOnly},
    {"CheckBoxShadowObstruct", "Reflection Obstructions", kShadeObstructions},
    {"CheckBoxShadowSelected", "Selected Objects Only", kShadeSelectedOnly},
    {"CheckBoxShadowTranparent", "Reflection Transparency", kShadeTransparentReflections},
};

QLineEdit* Entry(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

ShadowSettingsPage::ShadowSettingsPage(ShadowSettingsPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetShadows");
  // The page is the side panel's tallest: its controls scroll, as the grid,
  // rays and transform pages do, so that the main window can be made as
  // small as the user asks (a window of 800 x 600 on a small screen).
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("ScrollBoxShadows");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  auto* layout = new QVBoxLayout(content);

  // Groups and buttons are created as children of the page, but adding them to the layout moves
  // them under content, so they scroll with it.
  auto* display = new QGroupBox("Shadow Display", this);
  auto* boxes = new QGridLayout(display);
  boxes->setVerticalSpacing(2);
  int n = 0;
  for (const FlagBoxSpec& f : kFlagBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(f.text), display);
    box->setObjectName(f.name);
    box->setProperty("flag", f.flag);
    // The clicked signal comes from the user's action and not from setChecked. The host is told
    // only which flag to flip, not the new state, so the box must already agree with the setting
    // when it is clicked.
    connect(box, &QCheckBox::clicked, this, [this, flag = f.flag] {
      if (!showing_ && host_.toggleFlag) host_.toggleFlag(flag);
    });
    // Two boxes to a row: the fifth has n = 4 and lands in row 2, column 0.
    boxes->addWidget(box, n / 2, n % 2);
    ++n;
    flags_.push_back(box);
  }
  // This setting is a bit of displayFlags2, not displayFlags, so the box has its own callback and
  // stays out of flags_, where Show() would test it against the wrong word. It takes the next free
  // cell: after twelve boxes, row 6, column 0.
  annual_ = new QCheckBox("Annual Sun Path", display);
  annual_->setObjectName("CheckBoxShadowAnnual");
  connect(annual_, &QCheckBox::clicked, this, [this] {
    if (!showing_ && host_.toggleAnnualSunPath) host_.toggleAnnualSunPath();
  });
  boxes->addWidget(annual_, n / 2, n % 2);
  layout->addWidget(display);

  sunView_ = new QToolButton(this);
  sunView_->setObjectName("SpeedButtonSunView");
  sunView_->setText("View From Sun Pos");
  sunView_->setCheckable(true);
  connect(sunView_, &QToolButton::clicked, this, [this] {
    if (!showing_ && host_.toggleSunView) host_.toggleSunView();
  });

  // The objects that receive shadows and that reflect the sun are tagged
  // through the tag menu of these buttons (beside the sun view's, so that
  // the page is no taller).
  auto* tagRow = new QHBoxLayout;
  tagRow->addWidget(sunView_);
  shaded_ = new QToolButton(this);
  shaded_->setObjectName("SpeedButtonShaded");
  shaded_->setText("&Shaded");
  shaded_->setToolTip("Tag shaded surfaces");
  reflector_ = new QToolButton(this);
  reflector_->setObjectName("SpeedButtonReflector");
  reflector_->setText("&Reflector");
  reflector_->setToolTip("Tag solar reflectors");
  // Both callbacks look at host_ when the menu calls them, not now, so ClearHost() also cuts off
  // the menu; without a host they answer 0.
  tags_ = new TagMenu([this](int command, int argument) { return host_.runTagCommand ? host_.runTagCommand(command, argument) : 0; },
                      [this] { return host_.selectedCount ? host_.selectedCount() : 0; }, this);
  connect(shaded_, &QToolButton::clicked, this, [this] { tags_->PopupFor(shaded_, 32); });
  connect(reflector_, &QToolButton::clicked, this, [this] { tags_->PopupFor(reflector_, 256); });
  tagRow->addWidget(shaded_);
  tagRow->addWidget(reflector_);
  tagRow->addStretch(1);
  // The row belongs to no widget until this call, which also moves its three buttons under
  // content.
  layout->addLayout(tagRow);

  daylight_ = new QCheckBox("Da&ylight Saving Time", this);
  daylight_->setObjectName("CheckBoxDaylightSaving");
  daylight_->setToolTip("Increment local time by one hour");
  // The new state is passed on here, unlike the flag boxes, which only ask for a flip.
  connect(daylight_, &QCheckBox::clicked, this, [this](bool on) {
    if (!showing_ && host_.daylightSaving) host_.daylightSaving(on);
  });
  layout->addWidget(daylight_);

  auto* range = new QGroupBox("Shadow Range", this);
  auto* rangeForm = new QFormLayout(range);
  start_ = Entry("EditProfileStart", range);
  stop_ = Entry("EditProfileStop", range);
  step_ = Entry("EditProfileStep", range);
  rangeForm->addRow("Start:", start_);
  rangeForm->addRow("Stop:", stop_);
  rangeForm->addRow("Step (mins):", step_);
  // Only Enter reports an entry. Text typed and then left without Enter stays until the next
  // Show(), which replaces it because the box no longer has the focus.
  for (QLineEdit* e : {start_, stop_, step_})
    connect(e, &QLineEdit::returnPressed, this, [this] {
      if (host_.rangeEntered) host_.rangeEntered();
    });
  layout->addWidget(range);

  auto* rays = new QGroupBox("Solar Rays", this);
  auto* raysForm = new QFormLayout(rays);
  spacing_ = Entry("EditSolarSpacing", rays);
  bounces_ = Entry("EditSolarBounces", rays);
  raysForm->addRow("Spacing:", spacing_);
  raysForm->addRow("Bounces:", bounces_);
  for (QLineEdit* e : {spacing_, bounces_})
    connect(e, &QLineEdit::returnPressed, this, [this] {
      if (host_.raysEntered) host_.raysEntered();
    });
  layout->addWidget(rays);
  layout->addStretch(1);
  // The scroll area takes ownership of content here. Its layout has to be set before this call, or
  // the content would not be visible.
  scroll->setWidget(content);
}

// Looks for an exact match with the flag stored on each box and gives null if there is none, as
// for the annual sun path, whose box is not in flags_.
QCheckBox* ShadowSettingsPage::FlagBox(int flag) const {
  for (QCheckBox* b : flags_)
    if (b->property("flag").toInt() == flag) return b;
  return nullptr;
}

void ShadowSettingsPage::Show(const ShadowSettingsPageState& state) {
  showing_ = true;
  // Each box tests its own bit: displayFlags of 5 checks the box with flag 4 and clears the one
  // with flag 2.
  for (QCheckBox* b : flags_) b->setChecked((state.displayFlags & b->property("flag").toInt()) != 0);
  annual_->setChecked((state.displayFlags2 & kShade2AnnualSunPath) != 0);
  sunView_->setChecked((state.displayFlags & kShadeSunView) != 0);
  daylight_->setChecked(state.daylightSaving);
  // A box being typed in keeps its text.
  auto put = [](QLineEdit* e, const QString& text) {
    if (!e->hasFocus()) e->setText(text);
  };
  put(start_, state.rangeStart);
  put(stop_, state.rangeStop);
  put(step_, state.rangeStep);
  put(spacing_, state.raySpacing);
  put(bounces_, state.rayBounces);
  // An early return added above would leave showing_ set, and the page would then ignore every
  // click on its check boxes and the sun view button.
  showing_ = false;
}

void ShadowSettingsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (host_.shown) host_.shown();
}

// Uses the same callback as showEvent, so the host must accept it many times while the page stays
// visible.
void ShadowSettingsPage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (host_.shown) host_.shown();
}
