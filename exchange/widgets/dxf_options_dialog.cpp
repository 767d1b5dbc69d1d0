/*
 * Shows the DXF import choices in a modal dialog and carries them to and from the import context.
 * RunDxfOptionsDialog reads the drawing's units, constructs the dialog and runs it; the
 * constructor builds the widgets first and calls LoadControls last, because loading needs them in
 * place. OK goes through ApplyControls into the context, while the save button formats the same
 * controls into the stored setting. One table of check boxes drives building, loading and reading,
 * which keeps boxes and option bits in step.
 */
#include "exchange/widgets/dxf_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "exchange/dxf_units.h"
#include "exchange/import_export.h"

namespace olx::exchange {
namespace {

struct BoxSpec {
  const char* name;
  const char* caption;
  int bit;
};

// A row here is enough to add an option: the constructor makes its box, LoadControls ticks it,
// ControlOptions reads it and ApplyControls clears its bit first. The bits must be distinct, as
// Box stops at the first match.
const BoxSpec kBoxes[] = {
    {"CheckBoxDXFConstruction", "CREATE ALL OBJECTS AS CONSTRUCTION LINES", kDxfConstruction},
    {"CheckBoxDXFLink", "Link coincident lines into continuous polylines", kDxfLinkLines},
    {"CheckBoxDXFPolyfaces", "Resolve polymesh faces into complex coplanar polygons", kDxfJoinPolyfaces},
    {"CheckBoxDXFRectangles", "Resolve coincident triangles into rectangular faces", kDxfPairTriangles},
    {"CheckBoxDXFPolylines", "Treat closed polylines as planes", kDxfClosedPlanes},
    {"CheckBoxDXFZones", "Create zones from closed 2D polylines with height", kDxfZonesFromPolylines},
    {"CheckBoxDXFLayerNames", "Attempt to determine entity type from layer name", kDxfLayerTypes},
};

QLabel* Caption(const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setObjectName(name);
  return label;
}

// The units offered, in this order after "[Don't Care]" (the drawing's own
// is added when it is another).
constexpr int kOfferedUnits[] = {4, 5, 6, 1, 2, 10};

// A scale as the edit shows it: three decimals where they hold it.
void SetScaleText(QLineEdit* edit, double scale) {
  const double thousandths = scale * 1000.0;
  // The tolerance absorbs binary rounding in the product. 25.4 gives 25400 thousandths, a whole
  // number, and shows as 25.400; 0.0254 is below 1 and takes the seven-digit form, since three
  // decimals would cut it to 0.025.
  if (scale >= 1.0 && std::fabs(thousandths - std::round(thousandths)) < 1e-6)
    SetControlNumber(edit, "%0.3f", float(scale));
  else
    SetControlNumber(edit, "%.7g", float(scale));
}

QPushButton* Button(const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text));
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // the one with the focus instead of OK.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

DxfOptionsDialog::DxfOptionsDialog(ImportExportClass& io, QWidget* parent, int drawingUnits)
    : QDialog(parent), io_(io), drawingUnits_(FindDxfUnits(drawingUnits) ? drawingUnits : -1) {
  setObjectName("DlgExport_DXF");
  setWindowTitle("ORIELUX: Load DXF File...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Caption("LabelMain", "Convert DXF primitives to ORIELUX model objects."));

  auto* conversion = new QGroupBox(" Conversion Options ");
  conversion->setObjectName("GroupBoxDxfConversion");
  auto* c = new QVBoxLayout(conversion);
  for (const BoxSpec& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(b.caption));
    box->setObjectName(b.name);
    box->setProperty("bit", b.bit);
    c->addWidget(box);
  }
  layout->addWidget(conversion);

  auto* geometry = new QGroupBox(" Geometry ");
  geometry->setObjectName("GroupBoxDxfGeometry");
  auto* g = new QGridLayout(geometry);
  angle_ = new QLineEdit;
  angle_->setObjectName("EditDXFAngle");
  scale_ = new QLineEdit;
  scale_->setObjectName("EditDXFScale");
  g->addWidget(Caption("Label9", "Circle & arc increment:"), 0, 0);
  g->addWidget(angle_, 0, 1);
  units_ = new QComboBox;
  units_->setObjectName("ComboBoxDXFUnits");
  units_->addItem("[Don't Care]", 0);
  // The lookup result is used unchecked, so a code added to kOfferedUnits must be one FindDxfUnits
  // knows.
  for (int code : kOfferedUnits) units_->addItem(FindDxfUnits(code)->name, code);
  // LoadControls selects the drawing's unit by its code, so a unit outside the offered list needs
  // an item of its own. For code 4 nothing is added, as it is already listed.
  if (drawingUnits_ > 0 && units_->findData(drawingUnits_) < 0)
    units_->addItem(FindDxfUnits(drawingUnits_)->name, drawingUnits_);
  unitsNote_ = Caption("LabelDXFUnits", "");
  unitsNote_->setWordWrap(true);
  g->addWidget(Caption("LabelUnits", "Base Units in File:"), 1, 0);
  g->addWidget(units_, 1, 1);
  g->addWidget(Caption("Label8", "Scale all objects by:"), 2, 0);
  g->addWidget(scale_, 2, 1);
  g->addWidget(unitsNote_, 3, 0, 1, 2);
  layout->addWidget(geometry);
  // The signal fires for changes made by the program too. LoadControls raises busy_ while it sets
  // the list, so that its own selections do not run this handler. Picking the item already
  // selected gives no signal and leaves a typed scale alone.
  connect(units_, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (!busy_) ShowUnitsScale(item);
  });

  auto* zoneBox = new QGroupBox(" Zone Allocation ");
  zoneBox->setObjectName("GroupBoxDxfZones");
  auto* z = new QHBoxLayout(zoneBox);
  zones_ = new QComboBox;
  zones_->setObjectName("ComboBoxDXFZones");
  zones_->addItems({"Filename", "Layer Names", "Pen Colours"});
  z->addWidget(Caption("Label7", "Create zones based on:"));
  z->addWidget(zones_);
  layout->addWidget(zoneBox);

  auto* row = new QHBoxLayout;
  QPushButton* helpButton = Button("ButtonHelp", "&Help...");
  QPushButton* save = Button("ButtonDefault", "Sa&ve as Default");
  save->setToolTip("Save current settings as startup defaults");
  QPushButton* ok = Button("ButtonOK", "&OK");
  ok->setDefault(true);
  QPushButton* cancel = Button("ButtonCancel", "&Cancel");
  row->addWidget(helpButton);
  row->addWidget(save);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(helpButton, &QPushButton::clicked, this, [this] {
    if (help) help("technical/dialog-boxes/import-dxf.htm");
  });
  connect(save, &QPushButton::clicked, this, [this] { SaveDefaults(); });
  connect(ok, &QPushButton::clicked, this, [this] {
    ApplyControls();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  LoadControls();
}

// Searches at all depths, since the boxes sit inside a group box. Gives null for a bit without a
// box; the callers here pass bits from kBoxes and use the result unchecked.
QCheckBox* DxfOptionsDialog::Box(int bit) const {
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}

void DxfOptionsDialog::ShowUnitsScale(int item) {
  const DxfUnits* u = FindDxfUnits(units_->itemData(item).toInt());
  if (u) SetScaleText(scale_, u->millimetres);
}

void DxfOptionsDialog::LoadControls() {
  ++busy_;
  SetControlNumber(scale_, "%0.3f", io_.SetImportScale(-1.0f));
  units_->setCurrentIndex(0);
  unitsNote_->hide();
  if (const DxfUnits* u = FindDxfUnits(drawingUnits_)) {
    // The drawing says what its units are: proposed, and the scale they give.
    units_->setCurrentIndex(units_->findData(drawingUnits_));
    // The list's handler is held off by busy_, so the scale is filled in directly. This must
    // follow the context's scale above, which it replaces.
    ShowUnitsScale(units_->currentIndex());
    unitsNote_->setText(QString("The drawing's header gives its units as %1.").arg(QString::fromLatin1(u->name)));
    unitsNote_->show();
  }
  --busy_;
  SetControlNumber(angle_, "%0.1f\xB0", io_.SetCurveAngle(-1.0f));
  // The two zone bits share one list: with both set the layer bit wins, and with neither the list
  // shows Filename.
  zones_->setCurrentIndex(io_.HasDXFOption(kDxfLayerZones) ? 1 : io_.HasDXFOption(kDxfPenZones) ? 2 : 0);
  for (const BoxSpec& b : kBoxes) Box(b.bit)->setChecked(io_.HasDXFOption(b.bit) != 0);
}

int DxfOptionsDialog::ControlOptions() const {
  int options = 0;
  if (zones_->currentIndex() == 1) options |= kDxfLayerZones;
  if (zones_->currentIndex() == 2) options |= kDxfPenZones;
  for (const BoxSpec& b : kBoxes)
    if (Box(b.bit)->isChecked()) options |= b.bit;
  return options;
}

void DxfOptionsDialog::ApplyControls() {
  io_.SetImportScale(ReadControlNumber(scale_));
  io_.SetCurveAngle(ReadControlNumber(angle_));
  // Bits that belong to a control are cleared before the controls' word is merged in. Otherwise a
  // switch from Layer Names to Pen Colours would leave both zone bits on, and unticking a box
  // would not turn its option off.
  int options = io_.DXFOptions() & ~(kDxfLayerZones | kDxfPenZones);
  for (const BoxSpec& b : kBoxes) options &= ~b.bit;
  io_.SetDXFOptions(options | ControlOptions());
}

int DxfOptionsDialog::SaveDefaults() {
  char text[96];
  // The stored text is the option word, the scale and the angle, parted by spaces. Context bits
  // without a control are not saved, and a failed write returns 0 without the confirmation.
  std::snprintf(text, sizeof(text), "%d %s %s", ControlOptions(), FormatFloatFixed6(ReadControlNumber(scale_)).c_str(),
                FormatFloatFixed6(ReadControlNumber(angle_)).c_str());
  if (!WriteSetting(orielux_settings::kDxfData, text)) return 0;
  if (confirm) confirm("Current DXF setting successfully saved as default startup values.");
  return 1;
}

int RunDxfOptionsDialog(ImportExportClass& io, QWidget* parent, const std::function<void(const std::string&)>& help,
                        const std::string& drawing, const std::function<void(const std::string&)>& confirm) {
  // Without a drawing, -1 is passed and no units are proposed.
  DxfOptionsDialog dialog(io, parent, drawing.empty() ? -1 : ReadDxfInsUnits(drawing));
  dialog.help = help;
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace olx::exchange
