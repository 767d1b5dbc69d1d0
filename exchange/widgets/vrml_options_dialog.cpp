/*
 * Builds and runs the modal form that edits the VRML export settings. The constructor makes the
 * controls and then fills them from the settings it was given by reference; nothing is written
 * back until the OK row runs StoreControls, while saving as default reads the controls and leaves
 * those settings alone. Tick boxes are found by the option bit they carry and lists by object
 * name, so one table drives making, loading and reading the boxes.
 */
#include "exchange/widgets/vrml_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "commands/widgets/dialog_form.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"

namespace olx::exchange {
namespace {

// Ties one option bit to its tick box. The bit is the lookup key, so it must be unique in the
// table and non-zero.
struct VrmlBoxSpec {
  int32_t bit;
  const char* name;
  const char* text;
};
// Loading and reading walk this whole table and use Box() without a null test, so a row added here
// also needs its box placed in the constructor.
const VrmlBoxSpec kVrmlBoxes[] = {
    {kVrmlSeparateFiles, "CheckBoxWrlSeparate", "Create separate files for:"},
    {kVrmlShortNames, "CheckBoxWrlDos", "Use &DOS 8.3 filenames"},
    {kVrmlCameraViews, "CheckBoxWrlSpeakers", "Include &camera views"},
    {kVrmlCurrentView, "CheckBoxWrlView", "Use current model &view"},
    {kVrmlNoCollision, "CheckBoxWrlCollide", "&No collision detection"},
    {kVrmlSimulateOpenGL, "CheckBoxWrlOpenGL", "&Simulate current OpenGL display settings"},
    {kVrmlLights, "CheckBoxWrlLights", "&Include lights as lights"},
    {kVrmlMaterialDefs, "CheckBoxWrlMaterials", "&Include material definitions"},
    {kVrmlUserFiles, "CheckBoxWrlFileData", "Check for Mat/Zone files"},
    {kVrmlRunBrowser, "CheckBoxWrlBrowse", "&Run VRML Browser..."},
};

}  // namespace

// Keeps references to the settings and the don't-ask word, so both must outlive the dialog.
// Controls are built first, then the signals are connected, and LoadControls comes last because it
// looks the controls up as children of the finished form.
VrmlOptionsDialog::VrmlOptionsDialog(VrmlExportSettings& settings, bool hasCamera, bool preview, int32_t& dontAsk,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings), hasCamera_(hasCamera), dontAsk_(dontAsk) {
  using olx::app::NamedList;
  setObjectName("DlgExport_WRL");
  setWindowTitle("ORIELUX: VRML Export...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Export a VRML model for interactive web publishing."));
  auto box = [&](int32_t bit) {
    for (const VrmlBoxSpec& spec : kVrmlBoxes) {
      if (spec.bit != bit) continue;
      auto* b = new QCheckBox(spec.text);
      b->setObjectName(spec.name);
      // The bit travels with the widget as a dynamic property, which is what Box() searches for
      // later.
      b->setProperty("bit", spec.bit);
      return b;
    }
    // The cast gives both returns the type QCheckBox*, which the lambda's deduced return type
    // requires.
    return static_cast<QCheckBox*>(nullptr);
  };
  auto* version = new QHBoxLayout;
  version->addWidget(new QLabel("Version:"));
  QComboBox* versions = NamedList("ComboBoxWrlVersion", {"VRML '97 (v2.0)", "VRML v1.0"});
  version->addWidget(versions);
  layout->addLayout(version);

  auto* separate = new QGroupBox(" Separate Files ");
  auto* separateForm = new QVBoxLayout(separate);
  auto* splitRow = new QHBoxLayout;
  splitRow->addWidget(box(kVrmlSeparateFiles));
  splitRow->addWidget(NamedList("ComboBoxWrlSeparate", {"Primary Material Assignment", "Model Zones"}));
  separateForm->addLayout(splitRow);
  separateForm->addWidget(box(kVrmlShortNames));
  auto* note = new QLabel(
      "This can be useful when loading VRML files into modelling tools like 3D Studio Max as it allows you to group "
      "and select objects by material or zone.");
  note->setWordWrap(true);
  separateForm->addWidget(note);
  layout->addWidget(separate);

  auto* output = new QGroupBox(" Output Options ");
  auto* outputForm = new QVBoxLayout(output);
  for (int32_t bit : {kVrmlCameraViews, kVrmlCurrentView, kVrmlNoCollision, kVrmlLights, kVrmlSimulateOpenGL})
    outputForm->addWidget(box(bit));
  layout->addWidget(output);

  auto* material = new QGroupBox(" Material Definition ");
  auto* materialForm = new QVBoxLayout(material);
  materialForm->addWidget(box(kVrmlMaterialDefs));
  materialForm->addWidget(box(kVrmlUserFiles));
  layout->addWidget(material);

  skyGroup_ = new QGroupBox(" Background Sky ");
  auto* skyForm = new QVBoxLayout(skyGroup_);
  skyForm->addWidget(NamedList("ComboBoxWrlSky", {"[No Sky]", "Include a Sun", "Sun + Light blue sky",
                                                  "Sun + Deep blue sky", "Sun + Sunset"}));
  layout->addWidget(skyGroup_);

  auto* transparency = new QGroupBox(" Polygon Transparency ");
  auto* transparencyForm = new QVBoxLayout(transparency);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName("TrackBarWrlTansp");
  slider_->setRange(0, 100);
  slider_->setPageStep(10);
  transparencyForm->addWidget(slider_);
  layout->addWidget(transparency);

  layout->addWidget(box(kVrmlRunBrowser));
  dontAskPanel_ = new QWidget;
  dontAskPanel_->setObjectName("PanelDontAsk");
  auto* dontAskRow = new QHBoxLayout(dontAskPanel_);
  dontAskRow->setContentsMargins(0, 0, 0, 0);
  dontAskBox_ = new QCheckBox("&Don't prompt me for this again");
  dontAskBox_->setObjectName("CheckBoxWrlDontAsk");
  dontAskRow->addWidget(dontAskBox_);
  layout->addWidget(dontAskPanel_);
  // The preview always starts the viewer; the box says so and is fixed.
  dontAskPanel_->setVisible(preview);
  Box(kVrmlRunBrowser)->setEnabled(!preview);

  QPushButton* save = olx::app::SaveDefaultButton(this, "Sa&ve as Default", [this] { SaveDefaults(); });
  save->setToolTip("Save current settings as startup defaults");
  auto* helpButton = new QPushButton("&Help...");
  connect(helpButton, &QPushButton::clicked, this, [this] {
    if (help) help("technical/dialog-boxes/export-vrml.htm");
  });
  layout->addWidget(helpButton);
  olx::app::AddAcceptRow(this, layout, "&OK", [this] { StoreControls(); }, save);
  // The default message, set here so that a caller can replace it after construction; SaveDefaults
  // reads it at the time of the click.
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  connect(versions, &QComboBox::currentIndexChanged, this, [this] { VersionChanged(); });
  LoadControls();
}

// Searches the child widgets at every depth, so boxes inside groups are found too. The don't-ask
// box has no "bit" property and reads as 0, which keeps it from matching a real option bit. Null
// when no box carries the bit.
QCheckBox* VrmlOptionsDialog::Box(int32_t bit) const {
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}

QComboBox* VrmlOptionsDialog::List(const char* name) const { return findChild<QComboBox*>(name); }

void VrmlOptionsDialog::LoadControls() {
  const VrmlExportSettings& s = settings_;
  for (const VrmlBoxSpec& b : kVrmlBoxes) Box(b.bit)->setChecked(s.Has(b.bit));
  // Without a camera the current view starts ticked whatever the settings say, and OK then stores
  // that bit.
  if (!hasCamera_) Box(kVrmlCurrentView)->setChecked(true);
  List("ComboBoxWrlVersion")->setCurrentIndex(s.Has(kVrmlVersion1) ? 1 : 0);
  List("ComboBoxWrlSeparate")->setCurrentIndex(s.Has(kVrmlSplitByMaterial) ? 0 : 1);
  // A stored sky outside the list is pulled to the nearest end, so -1 selects entry 0.
  List("ComboBoxWrlSky")->setCurrentIndex(std::clamp(s.sky, 0, kVrmlSkyCount - 1));
  slider_->setValue(int(std::clamp(s.transparency, 0.0f, 1.0f) * 100.0f));
  dontAskBox_->setChecked((dontAsk_ & kDontAskVrmlPreview) != 0);
  // Called directly because a list already at the wanted index emits no change signal, which would
  // leave the enabling unset.
  VersionChanged();
}

void VrmlOptionsDialog::VersionChanged() {
  // Disabled controls keep their values: they apply again with VRML 2.0.
  const bool v2 = List("ComboBoxWrlVersion")->currentIndex() == 0;
  Box(kVrmlNoCollision)->setEnabled(v2);
  skyGroup_->setEnabled(v2);
}

// Starts from 0 and adds the bit of each ticked box, then the two list choices: version index 1
// adds kVrmlVersion1 and separate index 0 adds kVrmlSplitByMaterial. Greyed boxes still count, so
// a ticked collision box keeps its bit under VRML 1.0.
int32_t VrmlOptionsDialog::ControlOptions() const {
  int32_t options = 0;
  for (const VrmlBoxSpec& b : kVrmlBoxes)
    if (Box(b.bit)->isChecked()) options |= b.bit;
  if (List("ComboBoxWrlVersion")->currentIndex() == 1) options |= kVrmlVersion1;
  if (List("ComboBoxWrlSeparate")->currentIndex() == 0) options |= kVrmlSplitByMaterial;
  return options;
}

void VrmlOptionsDialog::StoreControls() {
  VrmlExportSettings& s = settings_;
  // Clears the bits of kVrmlAllOptions before adding those of the controls, so unticking takes
  // effect while bits outside the mask survive.
  s.options = (s.options & ~kVrmlAllOptions) | ControlOptions();
  // The clamp also turns the -1 of a list with no selection into 0.
  s.sky = std::clamp(List("ComboBoxWrlSky")->currentIndex(), 0, kVrmlSkyCount - 1);
  // Slider steps are hundredths: 50 is stored as 0.5.
  s.transparency = std::clamp(float(slider_->value()) * 0.01f, 0.0f, 1.0f);
  // Changes just this one bit of the caller's word. When the panel is hidden the box still holds
  // what LoadControls read, so the bit stays as it was.
  if (dontAskBox_->isChecked()) dontAsk_ |= kDontAskVrmlPreview;
  else dontAsk_ &= ~kDontAskVrmlPreview;
}

// Writes the option word and the sky; the transparency and the don't-ask choice are not part of
// it. A failed write returns 0 without showing the confirmation.
int VrmlOptionsDialog::SaveDefaults() {
  const int32_t sky = std::clamp(List("ComboBoxWrlSky")->currentIndex(), 0, kVrmlSkyCount - 1);
  if (!WriteSetting(orielux_settings::kVrmlData, FormatVrmlData(ControlOptions(), sky))) return 0;
  if (confirm) confirm("Current VRML setting successfully saved as default startup values.");
  return 1;
}

int RunVrmlOptionsDialog(bool hasCamera, bool preview, int32_t& dontAsk, QWidget* parent,
                         const std::function<void(const std::string&)>& help, const std::function<void(const std::string&)>& confirm) {
  // Works directly on the program's shared settings, so an accepted dialog has already changed
  // them when this returns.
  VrmlOptionsDialog dialog(TheVrmlSettings(), hasCamera, preview, dontAsk, parent);
  dialog.help = help;
  // An empty function keeps the dialog's own message box.
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace olx::exchange
