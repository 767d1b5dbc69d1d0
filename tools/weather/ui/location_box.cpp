/*
 * Asks which place of a location library to load and which parts of it, then loads that place into
 * the weather data. ShowLocationLibrary runs the whole course: list the places, fill the box, wait
 * for the answer, store the check boxes and read the chosen place. A part's index is the same in
 * the captions, in checks_ and in weather.loadParts, and a place's row in the list is its index in
 * the library.
 */
#include "tools/weather/ui/location_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/weather/location_library.h"
#include "tools/weather/weather_data.h"

// The header sizes checks_ with a plain 7, so a change in the number of parts must stop the build
// here until the box is adapted.
static_assert(kLoadPartCount == 7, "the dialog has a check box per load part");

LocationBox::LocationBox(QWidget* parent) : QDialog(parent) {
  setObjectName("LocationBox");
  setWindowTitle("Skyvane: Select Location Data...");
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox");
  auto* group = new QGroupBox(" Select Data ", this);
  auto* groupLayout = new QVBoxLayout(group);
  const char* captions[kLoadPartCount] = {"&Location details", "&Monthly summary",   "&Hourly data",
                                          "&Temperature",      "&Relative humidity", "&Solar radiation",
                                          "&Wind speed"};
  const char* names[kLoadPartCount] = {"CheckDetails",  "CheckMonthly",  "CheckHourly", "CheckTemperature",
                                       "CheckHumidity", "CheckSolar",    "CheckWind"};
  for (int i = 0; i < kLoadPartCount; ++i) {
    checks_[i] = new QCheckBox(captions[i], group);
    checks_[i]->setObjectName(names[i]);
    if (i >= 3) checks_[i]->setContentsMargins(16, 0, 0, 0);
    groupLayout->addWidget(checks_[i]);
  }
  // The four hourly parts follow the hourly box; their checks are kept.
  connect(checks_[2], &QCheckBox::toggled, this, [this](bool on) {
    for (int i = 3; i < kLoadPartCount; ++i) checks_[i]->setEnabled(on);
  });
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("ButtonCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Cancel clears the selection, so nothing is loaded.
  connect(cancel, &QPushButton::clicked, this, [this] {
    list_->setCurrentRow(-1);
    list_->clearSelection();
    reject();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    list_->setCurrentItem(item);
    accept();
  });
  auto* side = new QVBoxLayout;
  side->addWidget(group);
  side->addStretch(1);
  side->addWidget(ok);
  side->addWidget(cancel);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(side);
}

void LocationBox::SetPlaces(const std::vector<std::string>& places) {
  list_->clear();
  // Added in the given order and not sorted, because the row is later handed to ReadLocFile as the
  // place's index.
  for (const std::string& p : places) list_->addItem(QString::fromLatin1(p.c_str()));
}

void LocationBox::SetChoices(const WeatherDataClass& weather) {
  for (int i = 0; i < kLoadPartCount; ++i) checks_[i]->setChecked(weather.loadParts[i] != 0);
  // The toggled signal comes only when a check really changes. If the hourly box was clear and
  // stays clear, its handler does not run, so the four dependent boxes are set here.
  for (int i = 3; i < kLoadPartCount; ++i) checks_[i]->setEnabled(checks_[2]->isChecked());
}

// A disabled box still reports its check: with hourly off and temperature checked, part 2 is
// stored as 0 and part 3 as 1.
void LocationBox::StoreChoices(WeatherDataClass& weather) const {
  for (int i = 0; i < kLoadPartCount; ++i) weather.loadParts[i] = checks_[i]->isChecked() ? 1 : 0;
}

// Goes by the selection, not the current row, since a row can be current without being selected.
int LocationBox::SelectedPlace() const {
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  return chosen.isEmpty() ? -1 : list_->row(chosen.front());
}

int ShowLocationLibrary(QWidget* parent, WeatherDataClass& weather, const std::string& path) {
  std::vector<std::string> places;
  std::string error;
  if (!ListLocFile(path, places, error)) {
    QMessageBox::warning(parent, "Skyvane: File Error.", QString::fromStdString(error));
    return 0;
  }
  LocationBox box(parent);
  box.SetPlaces(places);
  box.SetChoices(weather);
  // Closed any other way than OK (Cancel, Esc, the title bar), nothing loads.
  const bool accepted = box.exec() == QDialog::Accepted;
  // Comes before the test for a chosen place, so that the choices survive a cancel, and before
  // ReadLocFile, so that the record handed to it already holds them.
  box.StoreChoices(weather);
  // OK with no place selected also gives -1 and ends without a message.
  const int index = accepted ? box.SelectedPlace() : -1;
  if (index < 0) return 0;
  // Failure is reported and answered with 0, the same as a cancel, so the caller cannot tell the
  // two apart by the result.
  if (!ReadLocFile(weather, path, index, error)) {
    QMessageBox::warning(parent, "Skyvane: File Error.", QString::fromStdString(error));
    return 0;
  }
  return 1;
}
