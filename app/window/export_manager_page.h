#pragma once
// The "Export Manager" page of the side panel: the eight export targets as
// a column of buttons; a click opens the details box (description, web
// link, export and output-file buttons) directly under the target, a second
// click closes it.
#include <QScrollArea>
#include <functional>

#include "app/export_manager.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class ExportManagerPage : public QScrollArea {
  Q_OBJECT
 public:
  // `run` hands a command to the dispatcher; `openLink` opens a web address.
  ExportManagerPage(std::function<int(int command, int argument)> run,
                    std::function<void(const QString& address)> openLink, QWidget* parent = nullptr);

  // A click on target t, as its button gives.
  void ClickTarget(int target);
  const ExportManagerState& State() const { return state_; }
  QPushButton* TargetButton(int t) const { return buttons_[t]; }
  QGroupBox* DetailsBox() const { return box_; }
  QLabel* Description() const { return text_; }
  QLabel* Link() const { return link_; }
  QToolButton* ExportButton() const { return export_; }
  QToolButton* FileButton() const { return file_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();

  std::function<int(int, int)> run_;
  std::function<void(const QString&)> openLink_;
  ExportManagerState state_;
  QWidget* column_ = nullptr;
  QPushButton* buttons_[kExportTargetCount] = {};
  QGroupBox* box_ = nullptr;
  QLabel* text_ = nullptr;
  QLabel* link_ = nullptr;
  QToolButton* export_ = nullptr;
  QToolButton* file_ = nullptr;
};
