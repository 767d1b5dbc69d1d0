#pragma once
// The tag pop-up of the tag buttons ("&Shaded" 32, "&Reflector" 256 and the
// rays page's "&Reflector" 512): tag, add, remove, select all tagged and
// clear, each run with the button's tag bits; the first three need a
// selection.
#include <QMenu>
#include <functional>

class QAbstractButton;

class TagMenu : public QMenu {
  Q_OBJECT
 public:
  TagMenu(std::function<int(int command, int argument)> run, std::function<int()> selectedCount,
          QWidget* parent = nullptr);

  // Opens the menu at the button's bottom left corner for its tag bits.
  void PopupFor(QAbstractButton* button, int tagBits);
  int TagBits() const { return bits_; }

 private:
  std::function<int(int, int)> run_;
  std::function<int()> selected_;
  int bits_ = 0;
};
