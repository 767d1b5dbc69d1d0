/*
 * Lets the user choose a colour scale kind, three gradient colours and, on request, a value range.
 * RunColourScaleDialog hands the kind and range over before the dialog is shown, showEvent writes
 * the range into the edits, and accept reads it back. Picked colours wait in boxColour until
 * accept copies them to the shared TheColourScale. The kind goes back to the caller as a return
 * value; apart from a brief swap while a preview is painted, only SaveAsDefault puts it into
 * TheColourScale here.
 */
#include "analysis/grid/ui/colour_scale_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

// A preview strip of a scale kind; a click selects its button.
class ScalePreview : public QLabel {
 public:
  ScalePreview(int kind, QRadioButton* button) : kind_(kind), button_(button) { setFixedSize(120, 16); }

 protected:
  // The legend takes its colours from the shared TheColourScale, so the strip's own kind is put
  // there for the length of the loop and the whole record is put back afterwards. An early return
  // between the two would leave the program on the preview's scale.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    SimpleLegendClass legend;
    const ColourScaleSettings keep = TheColourScale;
    TheColourScale.kind = kind_;
    for (int x = 0; x < width(); ++x) {
      // Dividing by width - 1 makes the strip reach both ends of the scale: at 120 pixels, x = 0
      // gives 0 and x = 119 gives exactly 1.
      p.setPen(QColor::fromRgb(ToQRgb(legend.GetColour(float(x) / float(width() - 1)))));
      p.drawLine(x, 0, x, height());
    }
    TheColourScale = keep;
  }
  void mouseReleaseEvent(QMouseEvent*) override { button_->setChecked(true); }

 private:
  int kind_;
  QRadioButton* button_;
};

}  // namespace

ColourScaleDialog::ColourScaleDialog(QWidget* parent, bool showValues) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ORIELUX: Colour Scale"));
  auto* layout = new QVBoxLayout(this);
  auto* kinds = new QGridLayout;
  const char* captions[4] = {"&Blue - Red - Yellow", "&Spectrum", "&Greyscale", "&Custom"};
  for (int k = 0; k < 4; ++k) {
    // The button's index is the scale kind itself, which GetScaleKind, SetScaleKind and the
    // previews rely on.
    kindButton[k] = new QRadioButton(QString::fromLatin1(captions[k]), this);
    kinds->addWidget(kindButton[k], k, 0);
    kinds->addWidget(new ScalePreview(k, kindButton[k]), k, 1);
  }
  kindButton[0]->setChecked(true);
  layout->addLayout(kinds);
  auto* colours = new QHBoxLayout;
  for (int b = 0; b < 3; ++b) {
    boxColour[b] = TheColourScale.colours[b];
    colourBox[b] = new QPushButton(this);
    colourBox[b]->setFixedSize(40, 20);
    PaintBox(b);
    connect(colourBox[b], &QPushButton::clicked, this, [this, b] { PickColour(b); });
    colours->addWidget(colourBox[b]);
  }
  layout->addLayout(colours);
  values = new QGroupBox(QStringLiteral(" Value Range "), this);
  auto* v = new QGridLayout(values);
  editMax = new QLineEdit(values);
  editMin = new QLineEdit(values);
  v->addWidget(new QLabel(QStringLiteral("Maximum:")), 0, 0);
  v->addWidget(editMax, 0, 1);
  v->addWidget(new QLabel(QStringLiteral("Minimum:")), 1, 0);
  v->addWidget(editMin, 1, 1);
  values->setVisible(showValues);
  layout->addWidget(values);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The action role emits neither accepted nor rejected, so saving leaves the dialog open.
  saveDefault = buttons->addButton(QStringLiteral("Save as &Default"), QDialogButtonBox::ActionRole);
  connect(saveDefault, &QPushButton::clicked, this, &ColourScaleDialog::SaveAsDefault);
  helpButton_ = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  helpButton_->setObjectName("ButtonHelp");
  helpButton_->setVisible(false);
  connect(helpButton_, &QPushButton::clicked, this, [this] {
    if (help_) help_(kHelpTopic);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &ColourScaleDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ColourScaleDialog::reject);
  layout->addWidget(buttons);
  chooseColour = [this](TColor& colour) {
    // A cancelled colour dialog returns an invalid colour; the caller's colour is then left as it
    // was.
    const QColor c = QColorDialog::getColor(QColor::fromRgb(ToQRgb(colour)), this);
    if (!c.isValid()) return false;
    colour = FromQRgb(c.rgb());
    return true;
  };
}

void ColourScaleDialog::SetHelp(std::function<void(const std::string&)> show) {
  help_ = std::move(show);
  helpButton_->setVisible(bool(help_));
}

void ColourScaleDialog::PaintBox(int box) {
  const QColor c = QColor::fromRgb(ToQRgb(boxColour[box]));
  colourBox[box]->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

void ColourScaleDialog::SetScaleKind(int kind) { kindButton[kind >= 1 && kind <= 3 ? kind : 0]->setChecked(true); }

// Kind 0 needs no test of its own: it is the answer when none of buttons 1 to 3 is checked.
int ColourScaleDialog::GetScaleKind() const {
  for (int k = 1; k < 4; ++k)
    if (kindButton[k]->isChecked()) return k;
  return 0;
}

// Works on a copy, so a cancelled choice changes neither the box nor the kind. An accepted one
// also selects the custom kind.
void ColourScaleDialog::PickColour(int box) {
  TColor colour = boxColour[box];
  if (!chooseColour || !chooseColour(colour)) return;
  boxColour[box] = colour;
  PaintBox(box);
  kindButton[3]->setChecked(true);
}

void ColourScaleDialog::SaveAsDefault() {
  // The checked kind now; the box colours count only after OK.
  TheColourScale.kind = GetScaleKind();
  WriteSetting(orielux_settings::kColourScale, FormatColourScaleSetting(TheColourScale));
}

// The edits are filled here and not in the constructor because rangeMax and rangeMin are set after
// construction.
void ColourScaleDialog::showEvent(QShowEvent* event) {
  SetControlNumber(editMax, "%g", rangeMax);
  SetControlNumber(editMin, "%g", rangeMin);
  adjustSize();
  QDialog::showEvent(event);
}

void ColourScaleDialog::accept() {
  for (int b = 0; b < 3; ++b) TheColourScale.colours[b] = boxColour[b];
  rangeMax = ReadControlNumber(editMax);
  rangeMin = ReadControlNumber(editMin);
  QDialog::accept();
}

// After Cancel the caller's max and min stay untouched. Either pointer may be null, and that end
// of the range then keeps the dialog's default.
int RunColourScaleDialog(QWidget* parent, int kind, bool showValues, float* max, float* min,
                         std::function<void(const std::string&)> help) {
  ColourScaleDialog dialog(parent, showValues);
  if (help) dialog.SetHelp(std::move(help));
  dialog.SetScaleKind(kind);
  if (max) dialog.rangeMax = *max;
  if (min) dialog.rangeMin = *min;
  if (dialog.exec() != QDialog::Accepted) return -1;
  if (max) *max = dialog.rangeMax;
  if (min) *min = dialog.rangeMin;
  return dialog.GetScaleKind();
}
