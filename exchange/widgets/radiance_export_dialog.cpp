/*
 * Builds a form of check boxes, lists and size fields over a settings object held by reference,
 * and moves values between the two. The constructor creates the controls and then calls
 * LoadControls to fill them. Read gathers them into a copy, which StoreControls assigns back on OK
 * and SaveDefaults only writes out as start-up values. Controls are looked up by their "bit"
 * property or object name, so the tables, LoadControls and Read must agree on these keys.
 */
#include "exchange/widgets/radiance_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/widgets/dialog_form.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace olx::app {
namespace {

// The bit is both the flag in the settings and the key by which Box() finds the check box.
struct RadianceBoxSpec {
  int32_t bit;
  const char* text;
};
// This table drives creation, loading and reading. Read rebuilds the flags from these rows and the
// image list, so a flag that appears in neither is dropped on OK.
const RadianceBoxSpec kRadianceBoxes[] = {
    {kRadZoneFiles, "&Save seperate zone files"}, {kRadCurrentView, "Use current model &view"},
    {kRadMaterialFiles, "Check for &Material.rad files"}, {kRadRunFile, " Generate RIF File "},
    {kRadMaterials, "&Include material definitions"}, {kRadCameraViews, "Include &camera views"},
    {kRadShortNames, "Use &DOS 8.3 filenames"}, {kRadSunAngles, "Use ORIELUXsun &angles"},
    {kRadZoneRadFiles, "Check for #Zone.rad files"}, {kRadDesignSky, "Use ORIELUX design &sky"},
};
struct ListSpec {
  const char* name;
  const char* label;
  QStringList items;
};

}  // namespace

RadianceExportDialog::RadianceExportDialog(RadianceExportSettings& settings, bool hasCamera, QWidget* parent)
    : QDialog(parent), settings_(settings), hasCamera_(hasCamera) {
  setObjectName("DlgExport_RAD");
  setWindowTitle("ORIELUX: RADIANCE Export...");
  auto* layout = new QVBoxLayout(this);
  for (const RadianceBoxSpec& b : kRadianceBoxes) {
    auto* box = new QCheckBox(b.text);
    box->setProperty("bit", b.bit);
    layout->addWidget(box);
    // The clicked signal comes from the user and not from setChecked, which is why LoadControls
    // has to call UpdateEnabling itself.
    connect(box, &QCheckBox::clicked, this, &RadianceExportDialog::UpdateEnabling);
  }
  // Except for the image list, whose choice is kept in the flags, an item's position is the number
  // stored. Reordering items would therefore change the meaning of saved settings: "Exterior" is
  // view type 1.
  const ListSpec lists[] = {
      {"ComboBoxRadSky", "Sky:",
       {"[No Sky]", "Sunny with sun", "Sunny without sun", "Intermediate with sun", "Intermediate no sun",
        "Overcast sky", "Uniform sky"}},
      {"ComboBoxRadLights", "Lights:", {"Turn Lights Off", "Generate Automatically", "Generate as Spheres", "Generate as Markers"}},
      {"ComboBoxRadView", "View:", {"Interior", "Exterior"}},
      {"ComboBoxRadImage", "Image:", {"Luminance (cd)", "Illuminance (Lux)", "Daylight Factor (%)"}},
      {"ComboBoxRadVariability", "Variability:", {"LOW", "MEDIUM", "HIGH"}},
      {"ComboBoxRadDetail", "Detail:", {"LOW", "MEDIUM", "HIGH"}},
      {"ComboBoxRadQuality", "Quality:", {"LOW", "MEDIUM", "HIGH"}},
      {"ComboBoxRadIndirect", "Indirect:", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"ComboBoxRadAction", "Action:", {"Save Only", "Run Lumora", "Interactive Render", "Final Render", "GridPt Illuminance"}},
  };
  auto* form = new QFormLayout;
  for (const ListSpec& l : lists) {
    QComboBox* c = NamedList(l.name, l.items);
    if (QString(l.name) == "ComboBoxRadSky") {
      // The sky's date and time are the model's: "..." sets them.
      auto* row = new QHBoxLayout;
      row->addWidget(c, 1);
      skyDateButton_ = new QPushButton("...");
      skyDateButton_->setObjectName("ButtonRadDate");
      skyDateButton_->setToolTip("Set the date and time of the sky");
      skyDateButton_->setVisible(false);
      connect(skyDateButton_, &QPushButton::clicked, this, [this] {
        if (setDate_) setDate_();
      });
      row->addWidget(skyDateButton_);
      form->addRow(l.label, row);
    } else {
      form->addRow(l.label, c);
    }
    connect(c, &QComboBox::currentIndexChanged, this, &RadianceExportDialog::UpdateEnabling);
  }
  width_ = NamedEdit("EditRadX");
  height_ = NamedEdit("EditRadY");
  form->addRow("Width:", width_);
  form->addRow("Height:", height_);
  // Joining the form to the dialog's layout makes its lists and edits children of the dialog.
  // Until then List() cannot find them, so LoadControls must come later.
  layout->addLayout(form);
  QPushButton* save = SaveDefaultButton(this, "Sa&ve as Default", [this] { SaveDefaults(); });
  helpButton_ = new QPushButton("&Help");
  helpButton_->setObjectName("ButtonHelp");
  helpButton_->setVisible(false);
  connect(helpButton_, &QPushButton::clicked, this, [this] {
    if (help_) help_(kHelpTopic);
  });
  layout->addWidget(helpButton_);
  AddAcceptRow(this, layout, "OK", [this] { StoreControls(); }, save);
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  LoadControls();
}

// Gives null for a bit without a box. The callers here use the result unchecked, so they may ask
// only for bits listed in kRadianceBoxes.
QCheckBox* RadianceExportDialog::Box(int32_t bit) const {
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}

QComboBox* RadianceExportDialog::List(const char* name) const { return findChild<QComboBox*>(name); }

void RadianceExportDialog::LoadControls() {
  const RadianceExportSettings& s = settings_;
  for (const RadianceBoxSpec& b : kRadianceBoxes) Box(b.bit)->setChecked((s.flags & b.bit) != 0);
  // With no camera the box is ticked whatever the stored flag says, and OK then stores it as set.
  if (!hasCamera_) Box(kRadCurrentView)->setChecked(true);
  // A sky number out of range falls back to the last but one: with a count of 7, matching the
  // items above, that is 5, "Overcast sky".
  List("ComboBoxRadSky")->setCurrentIndex(s.skyType >= 0 && s.skyType < kRadSkyCount ? s.skyType : kRadSkyCount - 2);
  // A number outside the list leaves it with no current item, index -1, which Read recognises and
  // answers by keeping the stored value.
  List("ComboBoxRadLights")->setCurrentIndex(s.lightMode);
  List("ComboBoxRadImage")->setCurrentIndex(RadianceImageItem(s.flags));
  List("ComboBoxRadView")->setCurrentIndex(s.viewType);
  SetControlNumberText(width_, "%0.0f", float(s.imageWidth));
  SetControlNumberText(height_, "%0.0f", float(s.imageHeight));
  List("ComboBoxRadVariability")->setCurrentIndex(s.variability);
  List("ComboBoxRadDetail")->setCurrentIndex(s.detail);
  List("ComboBoxRadQuality")->setCurrentIndex(s.quality);
  List("ComboBoxRadIndirect")->setCurrentIndex(s.indirect);
  List("ComboBoxRadAction")->setCurrentIndex(s.action);
  // Needed even though list changes trigger it too: a list whose index did not change sends no
  // signal, nor does a box set from code.
  UpdateEnabling();
}

// Changes only whether controls can be used. Their values stay, and Read takes those of disabled
// controls as well.
void RadianceExportDialog::UpdateEnabling() {
  const int sky = List("ComboBoxRadSky")->currentIndex();
  const int image = List("ComboBoxRadImage")->currentIndex();
  Box(kRadDesignSky)->setEnabled(DesignSkyEnabled(sky, image));
  Box(kRadSunAngles)->setEnabled(SunAnglesEnabled(sky));
  // The view, image, size and quality choices depend on the run file box; the sky, lights and
  // action lists stay usable without it.
  const bool runFile = Box(kRadRunFile)->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Box(kRadCurrentView), Box(kRadCameraViews), List("ComboBoxRadView"),
                                                    List("ComboBoxRadImage"), width_, height_,
                                                    List("ComboBoxRadVariability"), List("ComboBoxRadDetail"),
                                                    List("ComboBoxRadQuality"), List("ComboBoxRadIndirect")})
    w->setEnabled(runFile);
}

RadianceExportSettings RadianceExportDialog::Read() const {
  // Starting from a copy of the stored settings preserves fields that have no control here.
  RadianceExportSettings s = settings_;
  s.flags = 0;
  for (const RadianceBoxSpec& b : kRadianceBoxes)
    if (Box(b.bit)->isChecked()) s.flags |= b.bit;
  // Must follow the reset of the flags above, or the image choice would be lost.
  s.flags = WithRadianceImageItem(s.flags, List("ComboBoxRadImage")->currentIndex());
  s.skyType = List("ComboBoxRadSky")->currentIndex();
  // A list showing no item (a stored value it does not offer, such as the
  // action "substitute zones only") keeps the stored value.
  auto chosen = [this](const char* name, int32_t& value) {
    const int item = List(name)->currentIndex();
    if (item >= 0) value = item;
  };
  chosen("ComboBoxRadLights", s.lightMode);
  chosen("ComboBoxRadView", s.viewType);
  // A size that is not a number keeps the stored one.
  const long w = ReadControlInteger(width_), h = ReadControlInteger(height_);
  // A size outside 1 to 100000 also keeps the stored one: 640 is taken, 0 and 200000 are not.
  if (w >= 1 && w <= 100000) s.imageWidth = int32_t(w);
  if (h >= 1 && h <= 100000) s.imageHeight = int32_t(h);
  chosen("ComboBoxRadVariability", s.variability);
  chosen("ComboBoxRadDetail", s.detail);
  chosen("ComboBoxRadQuality", s.quality);
  chosen("ComboBoxRadIndirect", s.indirect);
  chosen("ComboBoxRadAction", s.action);
  return s;
}

void RadianceExportDialog::StoreControls() { settings_ = Read(); }

// An empty function hides the button again.
void RadianceExportDialog::SetHelp(std::function<void(const std::string&)> show) {
  help_ = std::move(show);
  helpButton_->setVisible(bool(help_));
}

void RadianceExportDialog::SetSkyDate(std::function<void()> setDate) {
  setDate_ = std::move(setDate);
  skyDateButton_->setVisible(bool(setDate_));
}

// Leaves the settings in use untouched. The user is told only when WriteSetting returns more than
// 0, and that result is passed on.
int RadianceExportDialog::SaveDefaults() {
  // The defaults start from no flags: only what the boxes say.
  RadianceExportSettings s = Read();
  const int written = WriteSetting(orielux_settings::kRadianceData, FormatRadianceData(s));
  if (written > 0 && confirm) confirm("Current RADIANCE setting successfully saved as default startup values.");
  return written;
}

}  // namespace olx::app
