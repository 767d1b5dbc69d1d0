#pragma once
// The about box: the program's name and version on white, links to the
// maker's web page and mail address, and a CLOSE label that ends it (with
// OK when shown modally, else it just closes, as the start-up splash does).
#include <QDialog>

#include <functional>

class QLabel;

namespace olx::app {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // Sized to 350 pixels high, centred over the parent, shown modally.
  int ShowCentred();

  // Called when the box closes (the main window puts its default status
  // message back).
  std::function<void()> closed;

  QLabel* VersionLabel() const { return version_; }
  QLabel* CloseLabel() const { return close_; }

  static constexpr const char* kWebPage = "https://orielux.example/";
  static constexpr const char* kMailAddress = "mailto:sales@vantrel.example";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* version_ = nullptr;
  QLabel* close_ = nullptr;
  QWidget* closeShape_ = nullptr;
};

}  // namespace olx::app
