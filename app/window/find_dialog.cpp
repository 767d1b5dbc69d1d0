#include "app/window/find_dialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "app/find_search.h"
#include "app/program.h"
#include "app/window/side_panel_parts.h"
#include "common/c_number_text.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/widgets/window_place_widget.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/zone_page.h"

namespace olx::app {
namespace {

// The material lists keep each row's library element in this role.
constexpr int kElementRole = Qt::UserRole + 1;

// A stored place, or the default when none is stored (or it is no number).
int StoredPixels(const SettingKey& key, int fallback) {
  if (!HasSetting(key)) return fallback;
  const std::string text = ReadSetting(key);
  CNumericLocale c;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v) || std::fabs(v) > 100000.0) return fallback;
  return int(v);  // truncated to whole pixels
}

}  // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FindDialog");
  setWindowTitle("Find");
  setModal(false);
  auto* layout = new QHBoxLayout(this);
  auto* label = new QLabel("Fi&nd what:", this);
  text_ = new QLineEdit(this);
  text_->setObjectName("EditFindText");
  // Wide enough to read a zone or material name while it is typed.
  text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * 28);
  label->setBuddy(text_);
  layout->addWidget(label);
  layout->addWidget(text_, 1);
  auto* buttons = new QVBoxLayout;
  next_ = new QPushButton("&Find Next", this);
  next_->setObjectName("ButtonFindNext");
  next_->setDefault(true);
  next_->setEnabled(false);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("ButtonFindCancel");
  // Enter stays Find Next: a Cancel that took the focus once (the dialog
  // closed with it) would otherwise go on taking Enter when it reopens.
  cancel_->setAutoDefault(false);
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { next_->setEnabled(!t.isEmpty()); });
  connect(next_, &QPushButton::clicked, this, [this] {
    if (find && !text_->text().isEmpty()) find(text_->text().toLatin1().toStdString());
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::hideEvent(QHideEvent* event) {
  // The X name holds the top, the Y name the left, of the frame.
  const QPoint frame = StoredPlaceOf(this).topLeft();
  WriteSettingFloat(orielux_settings::kFindX, float(frame.y()));
  WriteSettingFloat(orielux_settings::kFindY, float(frame.x()));
  QDialog::hideEvent(event);
}

FindParts::FindParts(OrieluxProgram& program, SidePanelParts& panel, QMainWindow* window)
    : program_(program), panel_(panel), window_(window) {
  dialog_ = new FindDialog(window);
  dialog_->find = [this](const std::string& text) { Find(text); };

  ZonePage& zones = panel_.Zones();
  if (QMenu* menu = zones.Menu()) {
    menu->addSeparator();
    QAction* item = menu->addAction("Search for &Zone...");
    item->setObjectName("MenuZonesFindZone");
    QObject::connect(item, &QAction::triggered, dialog_, [this] { Open(); });
  }
  // The materials page puts its child search action into its own pop-up
  // menu (the lists' and the menu button's), once.
  MaterialsPage& materials = panel_.Materials();
  auto* find = new QAction("&Search for Material...", &materials);
  find->setObjectName("MenuMaterialFind");
  QObject::connect(find, &QAction::triggered, dialog_, [this] { Open(); });
}

FindParts::~FindParts() { delete dialog_; }

void FindParts::Open() {
  const QRect main = window_ ? window_->geometry() : QRect(0, 0, 800, 600);
  const int top = StoredPixels(orielux_settings::kFindX, main.top() + 80);
  const int left = StoredPixels(orielux_settings::kFindY, main.left() + main.width() - 200);
  // The stored left and top are the frame's: placed through the shared
  // helper, which puts the frame there once the window manager has framed it.
  ApplyWindowPlace(dialog_, QRect(QPoint(left, top), dialog_->size().expandedTo(dialog_->sizeHint())));
  QWidget* page = panel_.Pages() ? panel_.Pages()->currentWidget() : nullptr;
  if (page == &panel_.Zones()) zonePosition_ = 0;
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  dialog_->Text()->setFocus();
}

void FindParts::Find(const std::string& text) {
  QWidget* page = panel_.Pages() ? panel_.Pages()->currentWidget() : nullptr;
  if (page == &panel_.Zones())
    FindZone(text);
  else if (page == &panel_.Materials())
    FindMaterial(text);
}

void FindParts::FindZone(const std::string& text) {
  const int z = FindNextZone(program_.Model(), text, zonePosition_);
  if (z < 0) return;  // the selection stays; the next press starts at the first zone
  ZonePage& zones = panel_.Zones();
  zones.SelectZones({z});
  for (int i = 0; i < zones.List()->count(); ++i)
    if (zones.List()->item(i)->isSelected()) zones.List()->scrollToItem(zones.List()->item(i));
}

void FindParts::FindMaterial(const std::string& text) {
  MaterialsPage& page = panel_.Materials();
  const LibraryClass& library = program_.Library();
  const std::vector<int> found = FindElements(library, text);
  QListWidget* primary = page.Primary();
  QListWidget* alternate = page.Alternate();
  const QSignalBlocker holdPrimary(primary), holdAlternate(alternate);
  primary->setUpdatesEnabled(false);
  alternate->setUpdatesEnabled(false);
  primary->clear();
  alternate->clear();
  auto add = [](QListWidget* list, const QString& name, int element) {
    auto* item = new QListWidgetItem(name, list);
    item->setData(kElementRole, element);
    return item;
  };
  for (int m : found) {
    const QString name = QString::fromLatin1(library.GetName(m));
    add(alternate, name, m);
    add(primary, name, m);
  }
  if (found.empty()) QApplication::beep();
  // The current materials stay choosable, marked, when they did not match.
  auto keepCurrent = [&](QListWidget* list, int current) {
    if (current < 0 || current >= library.GetCount()) return;
    for (int m : found)
      if (m == current) return;
    QListWidgetItem* item =
        add(list, QString("<<%1>>").arg(QString::fromLatin1(library.GetName(current))), current);
    list->setCurrentItem(item);
  };
  keepCurrent(primary, page.Choice().primary);
  keepCurrent(alternate, page.Choice().alternate);
  primary->setUpdatesEnabled(true);
  alternate->setUpdatesEnabled(true);
}

}  // namespace olx::app
