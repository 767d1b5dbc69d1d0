#pragma once
// The status bar's snap panel: "Snaps:" and the letters of the eight cursor
// snaps, dark when the snap is on and faint when off; a left click on a
// letter toggles that snap, as its key does.
#include <QFont>
#include <QLabel>

#include <cstdint>
#include <functional>

class SnapLettersPanel : public QLabel {
 public:
  // The snap bit of each letter in drawing order: A C G I L M O P.
  static constexpr int32_t kLetterBits[8] = {2, 8, 1, 128, 256, 64, 4, 32};
  static constexpr int kWidth = 122;

  // `flags` gives the snap flags word to show; `toggle` is called with the
  // bit of a clicked letter.
  SnapLettersPanel(std::function<int32_t()> flags, std::function<void(int32_t bit)> toggle,
                   QWidget* parent = nullptr);

  // The bit of the letter at x (panel pixels), 0 for none.
  static int32_t BitAt(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The panel's font, made smaller where it would not fit the letters' places.
  QFont FittingFont() const;

  std::function<int32_t()> flags_;
  std::function<void(int32_t)> toggle_;
};
