#include "tools/weather/ui/skyvane_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include "tools/weather/ui/monthly_summary_view.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/weather_data.h"

// The graph canvas: the summary drawn into an image of the canvas's size,
// redrawn only when the data or the size changed.
class SummaryCanvas : public QWidget {
 public:
  SummaryCanvas(SkyvaneWindow* window, WeatherDataClass& weather)
      : QWidget(window), window_(window), weather_(weather) {
    setMinimumSize(480, 320);
  }
  void Invalidate() {
    image_ = QImage();
    update();
  }
  const QImage& Image() {
    if (image_.size() != size()) image_ = MonthlySummaryImage(weather_, size());
    return image_;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, Image());
    if (!window_->painted_) {
      window_->painted_ = true;
      emit window_->firstPainted();
    }
  }

 private:
  SkyvaneWindow* window_;
  WeatherDataClass& weather_;
  QImage image_;
};

SkyvaneWindow::SkyvaneWindow(WeatherDataClass& weather, QWidget* parent)
    : QMainWindow(parent), weather_(weather), service_(weather) {
  canvas_ = new SummaryCanvas(this, weather_);
  setCentralWidget(canvas_);
  site_ = new QLabel(this);
  statusBar()->addPermanentWidget(site_);

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Open...", QKeySequence::Open, this, &SkyvaneWindow::OpenWithDialog);
  file->addSeparator();
  file->addAction("E&xit", this, &QWidget::close);

  service_.namesChanged = [this] { Refresh(); };
  service_.positionChanged = [this](bool) { Refresh(); };
  resize(960, 640);
  Refresh();
}

SkyvaneWindow::~SkyvaneWindow() { service_.Shutdown(); }

bool SkyvaneWindow::StartService(const QByteArray& name) {
  if (service_.Initialize(name)) return true;
  statusBar()->showMessage("Skyvane: the message service could not start: " + service_.LastError());
  return false;
}

bool SkyvaneWindow::OpenFile(const QString& path, int type) {
  if (!OpenWeatherFileWithDialogs(this, weather_, path, type)) return false;
  openedPath_ = path;
  Refresh();
  statusBar()->showMessage("Opened " + QFileInfo(path).fileName(), 5000);
  return true;
}

void SkyvaneWindow::OpenWithDialog() {
  const QStringList filters = {"All Files (*)", "Weather Files (*.wea *.WEA)", "Fixed Format Files (*.*)",
                               "Separated Values (*.csv *.txt *.CSV *.TXT)", "EnergyPlus Files (*.epw *.EPW)",
                               "Linear Row Files (*.*)"};
  QString chosen;
  const QString path =
      QFileDialog::getOpenFileName(this, "Skyvane: Open Weather Data", QString(), filters.join(";;"), &chosen);
  if (path.isEmpty()) return;
  OpenFile(path, std::max(0, static_cast<int>(filters.indexOf(chosen))));
}

QString SkyvaneWindow::SiteText() const {
  return QString("%1, %2 - %3")
      .arg(QString::fromLatin1(weather_.record.name), QString::fromLatin1(weather_.record.place), SiteLine(weather_));
}

QImage SkyvaneWindow::SummaryImage() const { return static_cast<SummaryCanvas*>(canvas_)->Image(); }

void SkyvaneWindow::Refresh() {
  const QString name = openedPath_.isEmpty() ? QString::fromLatin1(weather_.record.name) : QFileInfo(openedPath_).fileName();
  setWindowTitle("Skyvane - " + name);
  site_->setText(SiteText());
  static_cast<SummaryCanvas*>(canvas_)->Invalidate();
}

void SkyvaneWindow::closeEvent(QCloseEvent* event) {
  service_.Shutdown();
  event->accept();
}
