/*
 * Builds the column of collapsible data panels and the monthly panel, whose grid can be edited. A
 * panel's checkable header button is its whole open or closed state: toggling it shows or hides
 * the body and recolours the header. In the monthly panel the menu picks a row of the monthly
 * table, Load shows its twelve values, and an edited cell is stored and then read back. Callers
 * learn of both actions through the changed callback, with highlightOnly_ raised while a mere
 * choice of row is reported.
 */
#include "tools/weather/ui/side_panels.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/calendar.h"
#include "common/numeric_edit.h"
#include "tools/weather/monthly_values.h"
#include "tools/weather/weather_data.h"

namespace {

const char* const kMonthNames[kMonths] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};


}  // namespace

void KeepHeaderLook(QToolButton* header) {
  QFont font = header->font();
  font.setBold(true);
  header->setFont(font);
  auto look = [header](bool open) {
    QPalette colours = header->palette();
    // Colours are taken from the parent where there is one, because the header's own palette has
    // been altered by earlier calls.
    const QPalette& base = header->parentWidget() ? header->parentWidget()->palette() : colours;
    colours.setColor(QPalette::Button, base.color(QPalette::Mid));
    colours.setColor(QPalette::ButtonText, base.color(open ? QPalette::WindowText : QPalette::Base));
    header->setPalette(colours);
  };
  // Called once by hand, since toggled reports only later changes.
  look(header->isChecked());
  QObject::connect(header, &QToolButton::toggled, header, look);
}

QStringList SeasonItems() {
  // The five seasons come first, so January stands at index 5 and December at 16.
  QStringList items = {"[All Year]", "[Summer]", "[Autumn]", "[Winter]", "[Spring]"};
  for (const char* month : kMonthNames) items << month;
  return items;
}

// The object name must begin with a five-letter prefix, as the header's name is made from what
// follows it.
SidePanel::SidePanel(const QString& objectName, const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  header_ = new QToolButton(this);
  header_->setObjectName("Header" + objectName.mid(5));  // "PanelWind" -> "HeaderWind"
  header_->setText(title);
  header_->setCheckable(true);
  // Checked before the connections below are made; a new panel is therefore open, with its body
  // visible, without any signal.
  header_->setChecked(true);
  header_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  outer->addWidget(header_);
  body_ = new QWidget(this);
  outer->addWidget(body_);
  connect(header_, &QToolButton::toggled, body_, &QWidget::setVisible);
  KeepHeaderLook(header_);
}

bool SidePanel::IsOpen() const { return header_->isChecked(); }
void SidePanel::SetOpen(bool open) { header_->setChecked(open); }

MonthlyPanel::MonthlyPanel(WeatherDataClass& weather, QWidget* parent)
    : SidePanel("PanelMonthly", "MONTHLY DATA", parent), weather_(weather) {
  auto* layout = new QVBoxLayout(Body());
  data_ = new QToolButton(Body());
  data_->setObjectName("SpeedButtonData");
  data_->setToolTip("Select the monthly data to show and highlight.");
  data_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  menu_ = new QMenu(data_);
  menu_->setObjectName("PopupMenuGrid");
  QMenu* wind9 = nullptr;
  QMenu* wind3 = nullptr;
  // Tags 0 to 11 go straight into the menu, 12 to 19 into the morning wind submenu and the rest
  // into the afternoon one. Each submenu is created when its first tag comes up, which puts it
  // after the plain items.
  for (int tag = 0; tag < kMonthlyRows; ++tag) {
    QMenu* into = menu_;
    if (tag >= 12) {
      if (!wind9) wind9 = menu_->addMenu("Wind Speed (9:00am)");
      if (tag >= 20 && !wind3) wind3 = menu_->addMenu("Wind Speed (3:00pm)");
      into = tag < 20 ? wind9 : wind3;
    }
    const std::string caption = MonthlyMenuCaption(tag);
    // Submenu entries drop the part their submenu's title already gives: "A - B" becomes "B". Each
    // caption from tag 12 on must therefore contain " - ".
    QAction* action = into->addAction(QString::fromStdString(tag < 12 ? caption : caption.substr(caption.find(" - ") + 3)));
    action->setCheckable(true);
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, tag] { ChooseItem(tag); });
  }
  // Opening the menu checks the highlighted row.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    // Tags count from 0 and highlightedItem from 1, so tag 4 is checked when the item is 5.
    // Entries that only open a submenu carry no tag and are skipped.
    for (QAction* action : menu_->findChildren<QAction*>())
      if (action->data().isValid()) action->setChecked(action->data().toInt() + 1 == weather_.highlightedItem);
  });
  connect(data_, &QToolButton::clicked, this,
          [this] { menu_->popup(data_->mapToGlobal(QPoint(data_->width(), 0))); });
  layout->addWidget(data_);

  grid_ = new QTableWidget(kMonths, 2, Body());
  grid_->setObjectName("GridMonthly");
  grid_->setHorizontalHeaderLabels({"Month", "Value"});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Tall enough for all the months at once: 12 rows of 22 pixels plus 4 give 268 below the header.
  // The row height set in the loop must stay the same 22.
  grid_->setFixedHeight(grid_->horizontalHeader()->sizeHint().height() + kMonths * 22 + 4);
  for (int m = 0; m < kMonths; ++m) {
    grid_->setRowHeight(m, 22);
    // " Jan" ... " Dec", one blank before each.
    auto* month = new QTableWidgetItem(" " + QString(kMonthNames[m]).left(3));
    // Enabled only, which leaves the month names neither editable nor selectable.
    month->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(m, 0, month);
    grid_->setItem(m, 1, new QTableWidgetItem);
  }
  // The month column as narrow as its captions; the values take the rest.
  grid_->resizeColumnToContents(0);
  connect(grid_, &QTableWidget::cellChanged, this, &MonthlyPanel::CellEdited);
  layout->addWidget(grid_);
  Load();
}

void MonthlyPanel::Load() {
  // Setting a cell's text emits cellChanged just as typing does. Without the flag, CellEdited
  // would store the formatted text back into the table for each month shown.
  loading_ = true;
  data_->setText(QString::fromLatin1(MonthlyRowLabel(row_)));
  for (int m = 0; m < kMonths; ++m)
    grid_->item(m, 1)->setText(QString::fromStdString(MonthlyValueText(weather_, row_, m)));
  loading_ = false;
}

void MonthlyPanel::ChooseItem(int tag) {
  if (tag < 0 || tag >= kMonthlyRows) return;
  row_ = tag;
  // Items count from 1 in the weather data. The request must be in place before
  // UpdateMonthlyHighlight, which is given nothing but the weather object.
  weather_.requestedItem = tag + 1;
  const std::string text = UpdateMonthlyHighlight(weather_);
  Load();
  // An item with no series (the deviation) has nothing to say: the status
  // bar keeps its text.
  if (status && !text.empty()) status(QString::fromStdString(text));
  // Raised only around the callback, so the receiver can tell a new highlight from an edited
  // value.
  highlightOnly_ = true;
  if (changed) changed();
  highlightOnly_ = false;
}

// Stores a typed value and then rewrites the cell from the table, so a refused entry gives way to
// the old value. Only a stored value is reported through changed.
void MonthlyPanel::CellEdited(int month, int column) {
  if (loading_ || column != 1) return;
  const std::string typed = grid_->item(month, 1)->text().toStdString();
  const bool stored = SetMonthlyValue(weather_, row_, month, EvaluateNumber(typed));
  // The cell always shows what the table holds.
  loading_ = true;
  grid_->item(month, 1)->setText(QString::fromStdString(MonthlyValueText(weather_, row_, month)));
  loading_ = false;
  if (stored && changed) changed();
}

MonthlyPanel* AddDataPanels(WeatherDataClass& weather, QWidget* parent, QVBoxLayout* stack,
                            const std::function<void(SidePanel&)>& build,
                            const std::function<void(SidePanel*)>& added) {
  auto panel = [&](const char* name, const char* title) {
    auto* made = new SidePanel(name, title, parent);
    // The body is filled while the panel is still open, and closed afterwards. The added callback
    // comes last, when the panel is already in the stack.
    if (build) build(*made);
    made->SetOpen(false);
    stack->addWidget(made);
    if (added) added(made);
  };
  // Under the location panel, top to bottom as the window has always shown
  // them: the sun, psychrometry, wind, hourly, weekly and monthly data.
  panel("PanelSolar", "SOLAR POSITION");
  panel("PanelPsychrometry", "PSYCHROMETRY");
  panel("PanelWind", "WIND ANALYSIS");
  panel("PanelHourly", "HOURLY DATA");
  panel("PanelWeekly", "WEEKLY DATA");
  // The monthly panel fills itself, so it does not go through build, and it stays open while the
  // five above start closed.
  auto* monthly = new MonthlyPanel(weather, parent);
  stack->addWidget(monthly);
  if (added) added(monthly);
  return monthly;
}
