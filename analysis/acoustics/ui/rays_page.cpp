/*
 * Builds the side panel's form for generating, showing and animating acoustic rays, and keeps it
 * in step with one settings record that it shares with its owner by reference. User input goes
 * through Qt signals into that record, then out through the host's functions, which run commands,
 * recalculate levels or redraw the canvas. ShowSettings carries the record back into the widgets,
 * and ShowPlaying and ShowAnimationFrame follow a running animation. The filling_ flag tells the
 * two directions apart: while it is set, the handlers that test it ignore changes made by the page
 * itself. The record must outlive the page.
 */
#include "analysis/acoustics/ui/rays_page.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/acoustics/ray_display.h"
#include "analysis/grid/ui/edit_key_steps.h"
#include "commands/command_ids.h"

namespace cmd = olx::app::cmd;
#include "commands/widgets/tag_menu.h"
#include "common/escape.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"

namespace {

// The position of an item is the value kept in the settings, so the order of a name array cannot
// change without changing what stored settings mean. The caller vouches that the array holds at
// least n names.
QComboBox* List(QWidget* parent, const char* name, const char* const* items, int n) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (int i = 0; i < n; ++i) c->addItem(QString::fromUtf8(items[i]));
  return c;
}

QSlider* Bar(QWidget* parent, const char* name, int maximum, int position) {
  auto* b = new QSlider(Qt::Horizontal, parent);
  b->setObjectName(name);
  // The range comes before the position: a new slider runs from 0 to 99 and would cut a larger
  // position, such as 120, to 99.
  b->setRange(0, maximum);
  b->setTickInterval(10);
  b->setTickPosition(QSlider::TicksBelow);
  b->setValue(position);
  return b;
}

QString Degrees(int value) { return QString::number(value) + QChar(0x00B0); }

}  // namespace

// The click handler tests the command when the button is pressed, so the play button and the
// generate button get their special steps here while the others go straight to the host.
QPushButton* RaysPage::CommandButton(const char* caption, const char* name, int command, const char* hint) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  if (hint) b->setToolTip(hint);
  connect(b, &QPushButton::clicked, this, [this, command] {
    // "||" while the particles run stops them after the frame (the
    // running animation holds the commands back).
    if (command == cmd::kRayAnimation && s_.running) {
      s_.running = 0;
      return;
    }
    // The edits report editingFinished only on Enter or when they lose the focus. Reading them
    // here makes sure that a click which leaves the focus in an edit still generates with the text
    // on show.
    if (command == cmd::kGenerateRays) ReadGenerationEdits();
    if (host_.run) host_.run(command, 0);
  });
  return b;
}

// Widgets are made with placeholder values first and connected afterwards, so that placeholders
// such as 90 degrees or 16 bounces do not reach the settings. ShowSettings at the end replaces
// them with the real values; it relies on every widget and connection being in place.
RaysPage::RaysPage(RayManagerSettings& settings, RaysPageHost host, QWidget* parent)
    : QWidget(parent), s_(settings), host_(std::move(host)) {
  setObjectName("TabSheetRays");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  // Spraying.
  auto* spray = new QGroupBox("Ray Generation", this);
  auto* g = new QGridLayout(spray);
  generation_ = List(spray, "ComboBoxRayGen", kRayGenerationNames, 4);
  g->addWidget(generation_, 0, 0, 1, 3);
  incLabel_ = new QLabel("Number of Rays:", spray);
  incLabel_->setObjectName("LabelRayInc");
  angleEdit_ = new QLineEdit(spray);
  angleEdit_->setObjectName("EditRayAngle");
  g->addWidget(incLabel_, 1, 0);
  g->addWidget(angleEdit_, 1, 1, 1, 2);
  title1_ = new QLabel("Azimuth Range", spray);
  title1_->setObjectName("LabelRayTitle1");
  bar1_ = Bar(spray, "TrackBarRay1", 180, 90);
  angle1_ = new QLabel(Degrees(90), spray);
  angle1_->setObjectName("LabelRayAngle1");
  title2_ = new QLabel("Altitude Range", spray);
  title2_->setObjectName("LabelRayTitle2");
  bar2_ = Bar(spray, "TrackBarRay2", 90, 45);
  angle2_ = new QLabel(Degrees(45), spray);
  angle2_->setObjectName("LabelRayAngle2");
  g->addWidget(title1_, 2, 0);
  g->addWidget(bar1_, 2, 1);
  g->addWidget(angle1_, 2, 2);
  g->addWidget(title2_, 3, 0);
  g->addWidget(bar2_, 3, 1);
  g->addWidget(angle2_, 3, 2);
  g->addWidget(new QLabel("Bounces:", spray), 4, 0);
  bounces_ = new QLineEdit("16", spray);
  bounces_->setObjectName("EditRayBounces");
  g->addWidget(bounces_, 4, 1, 1, 2);
  rotating_ = new QCheckBox("Show While Rotating", spray);
  rotating_->setObjectName("CheckBoxRayUpdate");
  reflectors_ = new QCheckBox("Only Test Reflectors", spray);
  reflectors_->setObjectName("CheckBoxRayReflectors");
  g->addWidget(reflectors_, 5, 0, 1, 3);
  auto* source = new QToolButton(spray);
  // AcousticsParts::FollowSelection looks the button up by this name to disable it when two or
  // more objects are selected. With another name the lookup finds nothing and the button stays
  // enabled.
  source->setObjectName("SpeedButtonSource");
  source->setText("&Source");
  source->setToolTip("Tag selected object as the source");
  connect(source, &QToolButton::clicked, this, [this] {
    if (host_.run) host_.run(cmd::kSoundSource, 0);
  });
  g->addWidget(source, 6, 0);
  // The acoustic reflector tag (object tag 512).
  reflector_ = new QToolButton(spray);
  reflector_->setObjectName("SpeedButtonAcoustic");
  reflector_->setText("&Reflector");
  // The functions are taken from the member host_, because the host parameter was moved from in
  // the initialiser list and can no longer be relied on.
  tags_ = new TagMenu(host_.run, host_.selectedCount, this);
  connect(reflector_, &QToolButton::clicked, this, [this] { tags_->PopupFor(reflector_, 512); });
  g->addWidget(reflector_, 7, 0);
  g->addWidget(CommandButton("&Generate Rays...", "ButtonRaySpray", cmd::kGenerateRays, nullptr), 6, 1, 1, 2);
  countTitle_ = new QLabel("Number of Rays:", spray);
  countTitle_->setObjectName("LabelRayTitle");
  number_ = new QLabel("0", spray);
  number_->setObjectName("LabelRayNumber");
  memory_ = new QLabel("0k", spray);
  memory_->setObjectName("LabelRayMem");
  g->addWidget(countTitle_, 8, 0);
  g->addWidget(number_, 8, 1);
  g->addWidget(memory_, 8, 2);
  layout->addWidget(spray);

  // Display.
  auto* display = new QGroupBox("Display", this);
  auto* d = new QVBoxLayout(display);
  d->addWidget(CommandButton("Show Rays/&Particles", "SpeedButtonRayDisplay", cmd::kRayDisplay, nullptr));
  typeGroup_ = new QButtonGroup(this);
  // Each button's group id is the display mode itself, 0 to 4, so TypeChanged can store the
  // checked id without a table.
  for (int t = 0; t < 5; ++t) {
    types_[t] = new QRadioButton(kRayDisplayTypeNames[t], display);
    types_[t]->setObjectName(QString("RadioButtonRayType%1").arg(t));
    typeGroup_->addButton(types_[t], t);
    d->addWidget(types_[t]);
  }
  // This box was created with the generation group as its parent; adding it to this layout moves
  // it to the Display group.
  d->addWidget(rotating_);
  fat_ = new QCheckBox("Show Fat Particles", display);
  fat_->setObjectName("CheckBoxRayFatPart");
  d->addWidget(fat_);
  wheel_ = new QCheckBox("Mouse Wheel Control", display);
  wheel_->setObjectName("CheckBoxRayMouseWheel");
  d->addWidget(wheel_);
  numeric_ = List(display, "ComboBoxRayNumeric", kRayNumericNames, 3);
  frequency_ = List(display, "ComboBoxRayFrequency", kRayFrequencyNames, 9);
  relative_ = List(display, "ComboBoxResponseRelative", kRayRelativeNames, 3);
  d->addWidget(numeric_);
  d->addWidget(frequency_);
  d->addWidget(relative_);
  auto* cut = new QHBoxLayout;
  cutOffOn_ = new QCheckBox("Hide Rays Below Level", display);
  cutOffOn_->setObjectName("CheckBoxRayCutOff");
  cutOff_ = new QLineEdit("-60.000", display);
  cutOff_->setObjectName("EditRayCutOff");
  cut->addWidget(cutOffOn_);
  cut->addWidget(cutOff_);
  d->addLayout(cut);
  layout->addWidget(display);

  // Animation.
  auto* anim = new QGroupBox("Animation", this);
  auto* a = new QGridLayout(anim);
  a->addWidget(new QLabel("Step:", anim), 0, 0);
  animationEdit_ = new QLineEdit("250.0", anim);
  animationEdit_->setObjectName("EditRayAnimation");
  a->addWidget(animationEdit_, 0, 1, 1, 2);
  distance_ = new QLabel("0.0 ms", anim);
  distance_->setObjectName("LabelRayDist");
  animate_ = new QSlider(Qt::Horizontal, anim);
  animate_->setObjectName("TrackBarRayAnimate");
  animate_->setTickPosition(QSlider::TicksBelow);
  a->addWidget(animate_, 1, 0, 1, 2);
  a->addWidget(distance_, 1, 2);
  rewind_ = new QPushButton("|<", anim);
  rewind_->setObjectName("ButtonRayRewind");
  rewind_->setToolTip("Rewind");
  play_ = CommandButton(">", "ButtonRayPlay", cmd::kRayAnimation, "Play/Stop");
  AllowInputDuringCalculation(play_);  // "||" stops the running particles
  menuButton_ = new QToolButton(anim);
  menuButton_->setObjectName("SpeedButtonRayMenu");
  menuButton_->setText("...");
  a->addWidget(rewind_, 2, 0);
  a->addWidget(play_, 2, 1);
  a->addWidget(menuButton_, 2, 2);
  layout->addWidget(anim);

  auto* files = new QHBoxLayout;
  // One command serves both directions: it loads when the store has no nodes and saves when it has
  // some. ShowCounts changes the caption to match.
  fileButton_ = CommandButton("Import...", "ButtonRayExport", cmd::kLoadSaveRays, "Load/Save rays");
  files->addWidget(fileButton_);
  files->addWidget(CommandButton("Clear...", "ButtonRayReset", cmd::kClearRays, "Delete rays and free memory"));
  layout->addLayout(files);
  layout->addWidget(CommandButton("Acoustic Response...", "ButtonRayResponse", cmd::kAcousticResponse, nullptr));
  layout->addStretch(1);

  menu_ = new QMenu(this);
  menu_->setObjectName("MenuRays");
  animateItem_ = menu_->addAction("&Play Animation", this, [this] {
    if (host_.run) host_.run(cmd::kRayAnimation, 0);
  });
  menu_->addAction("&Rewind To Start", this, [this] { Rewind(); });
  framesItem_ = menu_->addAction("&Save Animation Frames...", this, [this] {
    if (host_.run) host_.run(cmd::kAnimationFrames, 0);
  });
  // The items are brought up to date just before the menu opens, so nothing else has to track the
  // animation's state for them.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    const bool on = RayAnimationMenuEnabled(s_);
    animateItem_->setEnabled(on);
    framesItem_->setEnabled(on);
    animateItem_->setText(RayAnimateCaption(s_));
  });
  connect(menuButton_, &QToolButton::clicked, this, [this] {
    menu_->popup(menuButton_->mapToGlobal(QPoint(menuButton_->width(), 0)));
    menuButton_->setDown(false);
  });

  // While ShowSettings fills the page this is held back, and ShowSettings calls ModeChanged itself
  // once all widgets are set.
  connect(generation_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ModeChanged();
  });
  // This handler does not test filling_, so the angle label also follows when ShowSettings moves
  // the bar. The value then goes back into the settings in whole degrees.
  connect(bar1_, &QSlider::valueChanged, this, [this](int v) {
    angle1_->setText(Degrees(v));
    s_.azimuthRange = float(v);
  });
  connect(bar2_, &QSlider::valueChanged, this, [this](int v) {
    angle2_->setText(Degrees(v));
    s_.altitudeRange = float(v);
  });
  // NumericChanged reads all three lists at once. Without the guard, filling the first list would
  // pass on the old choices of the other two before ShowSettings had read their settings.
  for (QComboBox* c : {numeric_, frequency_, relative_})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      if (!filling_) NumericChanged();
    });
  // idClicked comes only from a click, not from setChecked, so filling the page does not count as
  // a choice by the user.
  connect(typeGroup_, &QButtonGroup::idClicked, this, [this](int) { TypeChanged(true); });
  connect(rotating_, &QCheckBox::toggled, this, [this](bool on) { SetRayFlag(s_, kRayShowWhileRotating, on); });
  connect(reflectors_, &QCheckBox::toggled, this, [this](bool on) { SetRayFlag(s_, kRayOnlyTestReflectors, on); });
  connect(cutOffOn_, &QCheckBox::toggled, this, [this](bool on) { SetRayFlag(s_, kRayHideBelowLevel, on); });
  connect(wheel_, &QCheckBox::toggled, this, [this](bool on) {
    // TypeChanged ticks this box to suit the display type; without the guard that would also move
    // the keyboard focus.
    if (filling_) return;
    SetRayFlag(s_, kRayMouseWheel, on);
    // With animated rays shown, the keyboard (and so the wheel) goes to the
    // track bar while the box is ticked, and back to the entry box after.
    if (!(host_.raysShown && host_.raysShown()) || s_.displayMode < kRaysParticles) return;
    if (on && animate_->isEnabled()) animate_->setFocus();
    else if (host_.focusEntry) host_.focusEntry();
  });
  connect(fat_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    // The bit is looked up at each toggle because it depends on the settings, just as the box's
    // caption does.
    SetRayFlag(s_, RayFatBit(s_), on);
    RedrawIfShown();
  });
  // Every change of the text is stored at once, but nothing is redrawn here, so a new level shows
  // at the next redraw.
  connect(cutOff_, &QLineEdit::textChanged, this, [this](const QString& t) {
    s_.results.cutOffLevel = EvaluateNumber(t.toStdString());
  });
  connect(animationEdit_, &QLineEdit::editingFinished, this, [this] { AnimationStepChanged(); });
  connect(animate_, &QSlider::valueChanged, this, [this](int v) { AnimationMoved(v); });
  connect(rewind_, &QPushButton::clicked, this, [this] { Rewind(); });
  for (QLineEdit* e : {angleEdit_, bounces_})
    connect(e, &QLineEdit::editingFinished, this, [this] { ReadGenerationEdits(); });
  // Page Up/Down step the bounces as a count and the cut-off level as a value.
  InstallEditKeySteps(bounces_, CountEditRule(), [this](float) { ReadGenerationEdits(); });
  // No callback is needed here, since the textChanged handler above already stores each new text.
  InstallEditKeySteps(cutOff_, ValueEditRule());

  ShowSettings();
}

// Safe to call again whenever the settings change elsewhere, as after a load or a generation. The
// widgets are set under filling_; the three calls at the end then run even if no widget changed,
// which renews the labels, enabled states and track bar that depend on several settings together.
void RaysPage::ShowSettings() {
  filling_ = true;
  generation_->setCurrentIndex(s_.generationMode);
  bar1_->setValue(int(s_.azimuthRange));
  bar2_->setValue(int(s_.altitudeRange));
  bounces_->setText(QString::number(s_.maxReflections));
  rotating_->setChecked(s_.flags & kRayShowWhileRotating);
  reflectors_->setChecked(s_.flags & kRayOnlyTestReflectors);
  cutOffOn_->setChecked(s_.flags & kRayHideBelowLevel);
  numeric_->setCurrentIndex(s_.numericDisplay);
  frequency_->setCurrentIndex(s_.results.band);
  relative_->setCurrentIndex(s_.results.levelReference);
  cutOff_->setText(QString::asprintf("%0.3f", double(s_.results.cutOffLevel)));
  // A point list has display mode -1 and no button of its own, so the button checked before stays
  // checked.
  if (s_.displayMode >= 0 && s_.displayMode < 5) types_[s_.displayMode]->setChecked(true);
  // This text must be set before AnimationStepChanged runs below, because that method reads the
  // step from the edit and not from the settings.
  animationEdit_->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, s_.animationStep)).trimmed());
  filling_ = false;
  ModeChanged();
  TypeChanged(false);
  AnimationStepChanged();
}

// The mode is stored first, because the layout is worked out from the settings. The one edit
// serves all modes, as mesh spacing, number of rays or angular step, so its text is replaced
// together with the mode and the two always agree when ReadGenerationEdits runs.
void RaysPage::ModeChanged() {
  s_.generationMode = generation_->currentIndex();
  const RayGenerationLayout l =
      RayLayoutForMode(s_, FormatLengthText(GlobalLengthUnits, s_.meshSpacing));
  // A list with no selection gives -1; the widgets then keep the last layout.
  if (s_.generationMode < 0 || s_.generationMode > 3) return;
  bar1_->setEnabled(l.trackBarsEnabled);
  bar2_->setEnabled(l.trackBarsEnabled);
  reflectors_->setEnabled(l.onlyReflectorsEnabled);
  incLabel_->setText(l.incrementLabel);
  // An empty title leaves the label's present text in place.
  if (*l.title1) title1_->setText(l.title1);
  if (*l.title2) title2_->setText(l.title2);
  angleEdit_->setText(QString::fromStdString(l.editText).trimmed());
}

// Values out of range are handled in two ways: bounces are clamped, so 2000 becomes 1024 and -5
// becomes 0, while an unusable spacing, count or step is ignored and the old setting stays. The
// edits themselves are not rewritten here; ShowSettings does that.
void RaysPage::ReadGenerationEdits() {
  const long bounces = LeadingInteger(bounces_->text().toStdString());
  s_.maxReflections = int(std::clamp(bounces, 0L, 1024L));
  const std::string text = angleEdit_->text().toStdString();
  switch (s_.generationMode) {
    case kRaysToReflectors: {
      const float mm = ParseLengthText(GlobalLengthUnits, text);
      if (IsUsableLength(mm) && mm > 0.0f) s_.meshSpacing = mm;
      break;
    }
    case kRaysRandom: {
      const float n = EvaluateNumber(text);
      // The fraction is dropped after the test: 2500.7 gives 2500 rays, while 0.5 fails the test
      // and changes nothing. The upper bound also keeps the conversion to int within range.
      if (n >= 1.0f && n <= 1.0e7f) s_.randomRays = int(n);
      break;
    }
    case kRaysEven:
    case kRaysCircular: {
      const float step = EvaluateNumber(text);
      // A step of 0 is refused and a full turn of 360 is accepted.
      if (step > 0.0f && step <= 360.0f) s_.angularStep = step;
      break;
    }
    default:
      break;
  }
}

// The order matters: the host recalculates the levels from the settings just stored, and the
// redraw then shows the new levels.
void RaysPage::NumericChanged() {
  SetRayNumericDisplay(s_, numeric_->currentIndex(), relative_->currentIndex(), frequency_->currentIndex());
  if (host_.levelsChanged) host_.levelsChanged();
  RedrawIfShown();
}

// Only a click may store the checked button. When ShowSettings calls with false, a point list's
// mode of -1 would otherwise be replaced by the button left checked.
void RaysPage::TypeChanged(bool fromUser) {
  if (fromUser) {
    s_.displayMode = typeGroup_->checkedId();
    if (host_.raysShown && host_.raysShown()) {
      if (animate_->isEnabled()) animate_->setFocus();
      if (host_.redraw) host_.redraw();
    }
  }
  const RayTypeLayout l = RayLayoutForType(s_);
  for (QWidget* w : {static_cast<QWidget*>(animationEdit_), static_cast<QWidget*>(animate_),
                     static_cast<QWidget*>(rewind_), static_cast<QWidget*>(play_)})
    w->setEnabled(l.animationEnabled);
  // The old state is put back instead of plain false, so that a caller which is itself filling the
  // page keeps its guard.
  const bool was = filling_;
  filling_ = true;
  wheel_->setChecked(l.mouseWheelChecked);
  fat_->setChecked(l.fatChecked);
  fat_->setText(l.fatCaption);
  filling_ = was;
}

void RaysPage::AnimationStepChanged() {
  const float mm = ParseLengthText(GlobalLengthUnits, animationEdit_->text().toStdString());
  // A text that gives no usable length counts as a step of 1.0, so the bar still gets a scale.
  const RayAnimationScale a = ScaleRayAnimation(s_, IsUsableLength(mm) ? mm : 1.0);
  const bool was = filling_;
  // A shorter range can move the bar by itself: with the bar at 80, a new maximum of 40 pulls it
  // to 40. Unguarded, that would reach AnimationMoved and shift the particles.
  filling_ = true;
  animate_->setRange(0, a.maximum);
  animate_->setValue(a.position);
  animate_->setTickInterval(a.frequency);
  filling_ = was;
  distance_->setText(QString::fromStdString(RayTravelTimeText(s_.animationDistance)));
}

void RaysPage::AnimationMoved(int position) {
  if (filling_) return;
  SetRayAnimationPosition(s_, position, animate_->maximum());
  // Every particle to the bar's distance along its ray, back or on: the
  // canvas shows them there and a run goes on from there.
  SetAnimationDistance(s_, s_.animationDistance);
  distance_->setText(QString::fromStdString(RayTravelTimeText(s_.animationDistance)));
  // Painted at once, so the time keeps up with the bar while it is dragged.
  distance_->repaint();
  RedrawIfShown();
}

// Only the caption changes here; whether a click stops the run is decided by the running setting
// in CommandButton.
void RaysPage::ShowPlaying(bool playing) { play_->setText(playing ? "||" : ">"); }

void RaysPage::ShowAnimationFrame() {
  // With no rays the longest path can be 0, and the division below must not be reached.
  if (s_.results.longestPath > 1e-6f) {
    const bool was = filling_;
    filling_ = true;  // the bar follows the particles; it does not move them
    const double at = double(s_.animationDistance) / double(s_.results.longestPath) * animate_->maximum();
    // Rounding down keeps the bar from reaching its end early: 2600 of 10000 with a maximum of 40
    // gives 10.4, shown as 10, and 40 is reached only at the full distance.
    animate_->setValue(int(std::trunc(at)));
    filling_ = was;
  }
  distance_->setText(QString::fromStdString(RayTravelTimeText(s_.animationDistance)));
}

void RaysPage::Rewind() {
  s_.animationDistance = 0.0f;
  s_.running = 0;
  // The guard is left off on purpose: when the bar moves, AnimationMoved takes the particles back
  // along with it.
  animate_->setValue(0);
  if (animate_->isEnabled()) animate_->setFocus();
  distance_->setText(QString::fromStdString(RayTravelTimeText(0.0)));
  RedrawIfShown();
}

// The host's functions may be empty, so each is tested before it is called.
void RaysPage::RedrawIfShown() {
  if (host_.raysShown && host_.raysShown() && host_.redraw) host_.redraw();
}

void RaysPage::ShowCounts(int rays, int nodes, int rayCapacity, int nodeCapacity) {
  const RayCountTexts t = MakeRayCountTexts(rays, nodes, rayCapacity, nodeCapacity);
  countTitle_->setText(QString::fromStdString(t.title));
  number_->setText(QString::fromStdString(t.number));
  memory_->setText(QString::fromStdString(t.memory));
  // The caption goes by nodes, not rays, as LoadOrSaveRays does: a point list has nodes but no
  // rays and can still be exported.
  fileButton_->setText(nodes > 0 ? "Export..." : "Import...");
}
