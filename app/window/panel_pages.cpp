#include "app/window/panel_pages.h"

#include <QDesktopServices>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QTabWidget>
#include <QUrl>

#include "app/help_service.h"
#include "app/interface_callbacks.h"
#include "app/program.h"
#include "app/window/export_manager_page.h"
#include "app/window/rays_page.h"
#include "app/window/side_panel_parts.h"
#include "common/orielux_settings_keys.h"
#include "model/model3d.h"
#include "panels/widgets/linear_array_box.h"
#include "panels/widgets/transform_page.h"
#include "panels/widgets/zone_group_list.h"
#include "panels/widgets/zone_page.h"
#include "panels/zone_groups.h"

namespace olx::app {

namespace {
constexpr int kZoneListRole = Qt::UserRole + 1;  // the zone page's item data
}

PanelPages::PanelPages(OrieluxProgram& program, SidePanelParts& side, PanelPagesHost host)
    : program_(program), side_(side), host_(std::move(host)) {
  QTabWidget* pages = side_.Pages();
  auto run = [this](int command, int argument) { return program_.Dispatcher().DoCommand(command, argument); };

  RaysPageHost r;
  r.run = run;
  r.raysShown = host_.raysShown;
  r.redraw = host_.redraw;
  r.selectedCount = [this] { return int(program_.Model().selectedCount); };
  // The page is taller than a small dock: it scrolls.
  raysScroll_ = new QScrollArea(pages);
  raysScroll_->setWidgetResizable(true);
  raysScroll_->setFrameShape(QFrame::NoFrame);
  raysPage_ = new RaysPage(rays_, std::move(r), raysScroll_);
  raysScroll_->setWidget(raysPage_);
  pages->addTab(raysScroll_, "Rays");
  pages->setTabToolTip(pages->indexOf(raysScroll_), "Rays and Particles");

  exports_ = new ExportManagerPage(run, [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); },
                                   pages);
  pages->addTab(exports_, "Export");
  pages->setTabToolTip(pages->indexOf(exports_), "Export Manager");

  ZonePage& zones = side_.Zones();
  ZoneGroupListHost g;
  g.listZones = [&zones] {
    std::vector<int> all;
    for (int i = 0; i < zones.List()->count(); ++i) all.push_back(zones.List()->item(i)->data(kZoneListRole).toInt());
    return all;
  };
  g.chosenZones = [&zones] { return zones.SelectedZones(); };
  g.chooseZones = [&zones](const std::vector<int>& z) { zones.SelectZones(z); };
  g.changed = [this](bool redraw, bool zonesChanged) {
    Model3DClass& m = program_.Model();
    if (zonesChanged) m.UpdateInterface(kEvZoneState);
    if (redraw) {
      if (host_.redraw) host_.redraw();
      m.UpdateInterface(kEvSunPath);
    }
    side_.Refresh();
  };
  g.shadowRedraw = host_.shadowRedraw;
  g.showDetail = [this](const char* detail) { program_.Status().ShowStatus(nullptr, detail); };
  g.groupsChanged = [this] { KeepGroups(); };
  g.help = [this](const std::string& topic) {
    if (program_.Help()) program_.Help()->ShowHelpTopic(topic);
  };
  g.askName = [this](std::string& name) {
    bool ok = false;
    const QString text = QInputDialog::getText(host_.window, "Zone Group", "Group name:", QLineEdit::Normal,
                                               QString::fromLatin1(name.c_str()), &ok);
    if (!ok || text.trimmed().isEmpty()) return false;
    name = text.trimmed().toLatin1().toStdString();
    return true;
  };
  groups_ = new ZoneGroupList(program_.Model(), std::move(g), &zones);
  if (host_.zoneGroupHeight > 3 && host_.zoneGroupHeight < 15.5 * kGroupRowHeight)
    groups_->setFixedHeight(host_.zoneGroupHeight);
  if (zones.layout()) zones.layout()->addWidget(groups_);

  if (side_.HasTransformPage()) {
    array_ = new LinearArrayBox(program_.Model(), [this](const LinearArrayResult&) {
      if (host_.redraw) host_.redraw();
      program_.Model().UpdateInterface(kEvSelection);
      program_.Model().UpdateInterface(kEvObjectCounts);
    }, &side_.Transform());
    if (side_.Transform().layout()) side_.Transform().layout()->addWidget(array_);
  }
  ModelLoaded();
}

PanelPages::~PanelPages() = default;

int PanelPages::GroupListHeight() const { return groups_ ? groups_->height() : host_.zoneGroupHeight; }

void PanelPages::KeepGroups() { WriteSetting(orielux_settings::kZoneGroups, ZoneGroupsText(program_.Model())); }

void PanelPages::ModelLoaded() {
  ReadZoneGroupsText(ReadSetting(orielux_settings::kZoneGroups), program_.Model());
  Refresh();
}

void PanelPages::Refresh() {
  if (groups_) groups_->update();
}

int PanelPages::ShowPanelPage(int page) {
  QWidget* w = page == 5 ? static_cast<QWidget*>(raysScroll_) : page == 8 ? static_cast<QWidget*>(exports_) : nullptr;
  if (!w) return 0;
  side_.Pages()->setCurrentWidget(w);
  side_.Dock()->show();
  return 1;
}

}  // namespace olx::app
