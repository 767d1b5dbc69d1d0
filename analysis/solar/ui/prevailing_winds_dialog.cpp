/*
 * Builds the dialog for the wind rose settings and edits a rose that the caller owns. The
 * constructor fills the lists from the rose and then runs both preset handlers once. A preset
 * choice passes through MonthsChanged or HoursChanged, which rewrite the span in the rose and then
 * show it in the start and stop lists. Choices made directly in those lists, the data list and the
 * boxes stay in the widgets until accept() copies them over. The rose is held by reference, so it
 * must outlive the dialog.
 */
#include "analysis/solar/ui/prevailing_winds_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/solar/ui/dialog_parts.h"

namespace {

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, const char* hint = nullptr) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  if (hint) box->setToolTip(hint);
  return box;
}

// Gives 24 labels counting up from first: Hours(0) runs from 00:00 to 23:00 and Hours(1) from
// 01:00 to 24:00. In the stop list index 16 therefore reads 17:00, the end of the hour that starts
// at 16:00.
QStringList Hours(int first) {
  QStringList out;
  for (int h = first; h < first + 24; ++h) out << QString::asprintf("%02d:00", h);
  return out;
}

}  // namespace

PrevailingWindsDialog::PrevailingWindsDialog(WindRose& rose, bool southern, std::function<void()> climateData,
                                             QWidget* parent)
    : QDialog(parent), rose_(rose), southern_(southern) {
  setObjectName("DlgPrevailingWinds");
  setWindowTitle("ORIELUX: Prevailing Winds");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel("Overlay wind direction data within model.", this));
  auto* form = new QFormLayout;
  outer->addLayout(form);
  const QStringList monthNames = {"Jan", "Feb", "Mar", "Apri", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct",  "Nov", "Dec"};
  months_ = List(this, "ComboBoxWindMonths", {"All Year", "Summer", "Autumn", "Winter", "Spring", "[Custom]"});
  monthStart_ = List(this, "ComboBoxMonthStart", monthNames, "Start month");
  monthStop_ = List(this, "ComboBoxMonthStop", monthNames, "End month");
  form->addRow(" Time Period ", months_);
  form->addRow(monthStart_, monthStop_);
  hours_ = List(this, "ComboBoxWindDay",
                {"All Day", "Morning", "Mid-day", "Afternoon", "Evening", "Night", "[Custom]"});
  hourStart_ = List(this, "ComboBoxDayStart", Hours(0), "Start time");
  hourStop_ = List(this, "ComboBoxDayStop", Hours(1), "End time");
  form->addRow("", hours_);
  form->addRow(hourStart_, hourStop_);
  data_ = List(this, "ComboBoxWindData",
               {"Wind Frequency", "Average Temperature", "Maximum Temperature", "Minimum Temperature",
                "Average Humidity", "Maximum Humidity", "Minimum Humidity", "Average Rainfall", "Maximum Rainfall"});
  form->addRow(" Display Data ", data_);
  percent_ = new QCheckBox("Show P&ercentages", this);
  percent_->setObjectName("CheckBoxWindPercent");
  legend_ = new QCheckBox("Show &Legend", this);
  legend_->setObjectName("CheckBoxWindLegend");
  form->addRow(percent_);
  form->addRow(legend_);
  auto* climate = new QPushButton("Climate &Data...", this);
  climate->setObjectName("ButtonClimate");
  // The callback is captured by copy, so it lives as long as the connection. An empty one makes
  // the button do nothing.
  connect(climate, &QPushButton::clicked, this, [climateData] {
    if (climateData) climateData();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("ButtonOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("ButtonCancel");
  // The action role neither accepts nor rejects, so the dialog stays open after the climate button
  // is used.
  buttons->addButton(climate, QDialogButtonBox::ActionRole);
  // help_ is looked up at the click, so SetHelp may be called after construction.
  solar_dialogs::AddHelpButton(buttons, [this] {
    if (help_) help_(kHelpTopic);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // As shown: the kind and boxes, then each preset applied again (for the
  // site's hemisphere now).
  data_->setCurrentIndex(std::clamp(int(rose.kind), 0, int(WindRose::kPeakRainfall)));
  percent_->setChecked(rose.showPercentages != 0);
  legend_->setChecked(rose.showLegend != 0);
  // The presets are selected before their signals are connected, so the handlers don't run here.
  // The direct calls below run each of them once, also for index 0, where the list would signal no
  // change.
  months_->setCurrentIndex(std::clamp(int(rose.monthsPreset), 0, 5));
  hours_->setCurrentIndex(std::clamp(int(rose.hoursPreset), 0, 6));
  connect(months_, qOverload<int>(&QComboBox::currentIndexChanged), this, &PrevailingWindsDialog::MonthsChanged);
  connect(hours_, qOverload<int>(&QComboBox::currentIndexChanged), this, &PrevailingWindsDialog::HoursChanged);
  MonthsChanged(months_->currentIndex());
  HoursChanged(hours_->currentIndex());
}

// Passes the preset and hemisphere on with the rose's own month fields, then shows what those
// fields hold. The start and stop lists can be edited just for item 5, the custom entry. The clamp
// to 0..11 applies to what is shown and leaves the rose's fields as they are.
void PrevailingWindsDialog::MonthsChanged(int item) {
  WindRose::MonthPreset(item, southern_, rose_.monthStart, rose_.monthEnd);
  const bool custom = item == 5;
  monthStart_->setEnabled(custom);
  monthStop_->setEnabled(custom);
  monthStart_->setCurrentIndex(std::clamp(int(rose_.monthStart), 0, 11));
  monthStop_->setCurrentIndex(std::clamp(int(rose_.monthEnd), 0, 11));
}

// Works as MonthsChanged does, but the custom entry is item 6 and the hemisphere plays no part.
// The end hour is kept as a list index, so 23 shows as 24:00.
void PrevailingWindsDialog::HoursChanged(int item) {
  WindRose::HourPreset(item, rose_.hourStart, rose_.hourEnd);
  const bool custom = item == 6;
  hourStart_->setEnabled(custom);
  hourStop_->setEnabled(custom);
  hourStart_->setCurrentIndex(std::clamp(int(rose_.hourStart), 0, 23));
  hourStop_->setCurrentIndex(std::clamp(int(rose_.hourEnd), 0, 23));
}

// Stores list positions, not the texts, so the order of the list items must match the numbers the
// rose uses. The rose is complete before QDialog::accept() closes the dialog and tells its
// listeners.
void PrevailingWindsDialog::accept() {
  rose_.monthsPreset = months_->currentIndex();
  rose_.monthStart = monthStart_->currentIndex();
  rose_.monthEnd = monthStop_->currentIndex();
  rose_.hoursPreset = hours_->currentIndex();
  rose_.hourStart = hourStart_->currentIndex();
  rose_.hourEnd = hourStop_->currentIndex();
  rose_.kind = data_->currentIndex();
  rose_.showPercentages = percent_->isChecked() ? 1 : 0;
  rose_.showLegend = legend_->isChecked() ? 1 : 0;
  QDialog::accept();
}
