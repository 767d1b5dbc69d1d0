/*
 * Shows the weather record's site in edit boxes and puts the user's entries back into the record.
 * Load fills the boxes from the record, and TakeOver gathers them into a SiteEntry, hands it over
 * together with the sun's site and loads again, so the boxes show what the record now holds.
 * Choosing a time zone, from the combo or the map, writes to the record at once, while typed text
 * waits for Enter. loading_ is set while the code moves the combo, which keeps that from counting
 * as a user's choice. The owner hears of changes through the optional callbacks siteChanged and
 * zoneChosen.
 */
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/side_panels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

#include "common/calendar.h"
#include "common/program_paths.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "tools/weather/site_entry.h"
#include "tools/weather/ui/time_zone_map.h"
#include "tools/weather/weather_data.h"

namespace {

// How Page Up and Page Down treat one number box: the step of a plain key press, the printf format
// of the result and the limits it is given.
struct NumberBox {
  float step;
  const char* format;
  float minimum, maximum;
};

// Stands for no limit; its negative serves as the lower end.
constexpr float kLargest = std::numeric_limits<float>::max();

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* hint) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMinimumWidth(80);
  edit->setMaximumWidth(150);
  if (hint) edit->setToolTip(hint);
  return edit;
}

}  // namespace

bool LocationPanel::IsOpen() const { return header_->isChecked(); }
// The header's checked state is the only record of whether the panel is open; changing it shows or
// hides the boxes through the toggled signal.
void LocationPanel::SetOpen(bool open) { header_->setChecked(open); }

LocationPanel::LocationPanel(WeatherDataClass& weather, QWidget* parent) : QWidget(parent), weather_(weather) {
  setObjectName("PanelLocation");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  header_ = new QToolButton(this);
  header_->setObjectName("HeaderLocation");
  header_->setText("LOCATION DATA");
  header_->setCheckable(true);
  header_->setChecked(true);
  header_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  outer->addWidget(header_);
  details_ = new QWidget(this);
  details_->setObjectName("PanelDetails");
  outer->addWidget(details_);
  connect(header_, &QToolButton::toggled, details_, &QWidget::setVisible);
  KeepHeaderLook(header_);

  auto* form = new QFormLayout(details_);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  name_ = MakeEdit(details_, "EditName", "Location name");
  where_ = MakeEdit(details_, "EditWhere", "State or country");
  zone_ = new QComboBox(details_);
  zone_->setObjectName("ComboTimeZone");
  zone_->setToolTip("Select Location's time zone.");
  // A combo row is the index in the time zone table, and it is passed on as such. Filling the list
  // before the signal is connected keeps the first item, which becomes current by itself, from
  // reaching the record.
  for (int row = 0; row < kTimeZoneCount; ++row) zone_->addItem(QString::fromUtf8(GetTimeZone(row).name));
  auto* zoneButton = new QPushButton("&?", details_);
  zoneButton->setObjectName("ButtonTimeZone");
  zoneButton->setToolTip("Display world time zones");
  zoneButton->setFixedWidth(28);
  zone_->setMaximumWidth(150);
  auto* zoneRow = new QHBoxLayout;
  zoneRow->addWidget(zone_, 1);
  zoneRow->addWidget(zoneButton);
  lat_ = MakeEdit(details_, "EditLat", "In degrees (South = -ve)");
  long_ = MakeEdit(details_, "EditLong", nullptr);
  alt_ = MakeEdit(details_, "EditAlt", "Metres above sea level");
  sky_ = MakeEdit(details_, "EditSky", "Design sky in lux");
  form->addRow("Name:", name_);
  form->addRow("Where:", where_);
  form->addRow("Time zone:", zoneRow);
  form->addRow("Latitude:", lat_);
  form->addRow("Longitude:", long_);
  form->addRow("Altitude:", alt_);
  form->addRow("Design sky:", sky_);
  auto* find = new QPushButton("Find...", details_);
  find->setObjectName("ButtonFind");
  find->setToolTip("Search using Geodex (if installed)...");
  auto* map = new QPushButton("Map...", details_);
  map->setObjectName("ButtonMap");
  map->setToolTip("Display clickable world map");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find);
  buttons->addWidget(map);
  form->addRow(buttons);
  // The callback is tested at the click, so the owner may set it after construction or leave it
  // empty.
  connect(find, &QPushButton::clicked, this, [this] {
    if (findPlace) findPlace();
  });
  connect(map, &QPushButton::clicked, this, [this] {
    if (showMap) showMap();
  });
  connect(zoneButton, &QPushButton::clicked, this, &LocationPanel::ShowTimeZoneMap);
  // This signal also fires when the code changes the index, so loading_ has to be tested; row -1
  // means that no zone is selected.
  connect(zone_, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (loading_ || row < 0) return;
    ChooseSiteZone(weather_, row);
    if (zoneChosen) zoneChosen();
  });
  // The panel sees the keys of these boxes before the boxes do; see eventFilter.
  for (QLineEdit* edit : {name_, where_, lat_, long_, alt_, sky_}) edit->installEventFilter(this);
  // Comes last, as it writes to every box made above.
  Load();
}

// Returns false if the picture cannot be used or the dialog is not accepted; the record is
// untouched in both cases.
bool LocationPanel::ShowTimeZoneMap() {
  const QString folder = QString::fromStdString(SharedDataFolder()) + "/location";
  TimeZoneMapDialog dialog(folder, this);
  if (!dialog.IsUsable()) {
    QMessageBox::warning(this, "Skyvane: World Time Zones",
                         "ERROR: Couldn't read the time-zone picture '" + folder + "/timezones.png'.");
    return false;
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  ChooseSiteMinutes(weather_, dialog.PickedMinutes());
  // Load moves the combo with loading_ set, so the combo's own handler stays quiet and zoneChosen
  // has to be called here.
  Load();
  if (zoneChosen) zoneChosen();
  return true;
}

// The time-zone combo always shows the zone of the record's meridian, so a
// new record (meridian 0) shows "GMT London".
void LocationPanel::Load() {
  const SiteTexts t = SiteTextsOf(weather_);
  loading_ = true;
  // Name and region are held as Latin-1 and the number texts as UTF-8, hence the different
  // conversions. TakeOver turns the first two back with toLatin1, where characters outside Latin-1
  // are lost.
  name_->setText(QString::fromLatin1(t.name.c_str()));
  where_->setText(QString::fromLatin1(t.where.c_str()));
  zone_->setCurrentIndex(t.zoneRow);
  lat_->setText(QString::fromStdString(t.latitude));
  long_->setText(QString::fromStdString(t.longitude));
  alt_->setText(QString::fromStdString(t.altitude));
  sky_->setText(QString::fromStdString(t.sky));
  loading_ = false;
}

// Reads all the boxes before anything is written, because Load replaces their text afterwards.
void LocationPanel::TakeOver() {
  SiteEntry e;
  e.name = name_->text().toLatin1().toStdString();
  e.where = where_->text().toLatin1().toStdString();
  e.latitude = ReadControlNumber(lat_);
  e.longitude = ReadControlNumber(long_);
  e.altitude = ReadControlNumber(alt_);
  e.sky = ReadControlNumber(sky_);
  e.zoneRow = zone_->currentIndex();
  const int row = TakeOverSite(weather_, e, &sun_);
  Load();
  // Load has cleared the flag again. Without it, setting the returned row would run the combo's
  // handler and choose the zone a second time.
  loading_ = true;
  zone_->setCurrentIndex(row);
  loading_ = false;
  // Called last, when the record, the sun's site and the boxes have all been brought up to date.
  if (siteChanged) siteChanged();
}

// True means the key is used up here, false lets the edit box handle it as usual.
bool LocationPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!edit) return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    TakeOver();
    // A number box is selected again so that the next value can be typed over it; the name and
    // region boxes are left as they are.
    if (edit != name_ && edit != where_) FocusAndSelectAll(edit);
    // Using up Enter keeps it from going on to the edit box or a parent widget.
    return true;
  }
  if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown) return false;
  // The limits follow from which box has the key. The name and region boxes match none of the
  // cases and keep their ordinary Page key handling.
  NumberBox box{};
  if (edit == lat_ || edit == long_)
    box = {1.0f, "%0.1f\xB0", -360.0f, 360.0f};
  else if (edit == alt_)
    box = {1.0f, "%0.1f", -kLargest, kLargest};
  else if (edit == sky_)
    box = {100.0f, "%0.0f", 0.0f, kLargest};
  else
    return false;
  SpinKeys keys;
  keys.ctrl = key->modifiers() & Qt::ControlModifier;
  keys.shift = key->modifiers() & Qt::ShiftModifier;
  keys.alt = key->modifiers() & Qt::AltModifier;
  // The direction lies in the sign: Page Down in the design sky box passes -100 with a minimum of
  // 0.
  const float step = key->key() == Qt::Key_PageUp ? box.step : -box.step;
  // TakeOver is not called here, so the stepped number reaches the record with the next Enter.
  SpinEditValue(edit, step, box.format, box.minimum, box.maximum, keys);
  return true;
}
