#pragma once
// The spatial analysis wizard's page tabs, drawn by the wizard itself so
// that the page in front stands out the same on every desktop style: the
// chosen tab on the button-shadow colour with its caption in the window
// colour, the others on the button face in the window-text colour.
#include <QTabBar>
#include <QTabWidget>

class WizardTabBar : public QTabBar {
 public:
  explicit WizardTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class WizardTabs : public QTabWidget {
 public:
  explicit WizardTabs(QWidget* parent = nullptr) : QTabWidget(parent) {
    setTabBar(new WizardTabBar(this));
    // Every caption whole: the dialog is as wide as the tabs need.
    tabBar()->setElideMode(Qt::ElideNone);
    tabBar()->setUsesScrollButtons(false);
  }
};

// The wizard's side picture: the sun's arc over a building whose ground
// shows a false-colour spread of values, as the analysis gives them.
QPixmap WizardSidePicture(int width, int height);

// The side panel showing that picture at its own size.
class WizardSidePanel : public QWidget {
 public:
  explicit WizardSidePanel(QWidget* parent = nullptr) : QWidget(parent) { setFixedWidth(120); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
