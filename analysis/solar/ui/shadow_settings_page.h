#pragma once
// The Shadow Settings page of the side panel: the shadow display's flags as
// check boxes (each carrying its flag), the annual sun path, the view from
// the sun, daylight saving, and the entries of the shadow range and of the
// solar rays. The page only shows and reports; its host changes the
// settings and redraws.
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TagMenu;

struct ShadowSettingsPageHost {
  std::function<void(int flag)> toggleFlag;   // one of the twelve flags
  std::function<void()> toggleAnnualSunPath;
  std::function<void()> toggleSunView;
  std::function<void(bool on)> daylightSaving;
  std::function<void()> rangeEntered;         // Enter in a shadow-range box
  std::function<void()> raysEntered;          // Enter in a solar-ray box
  std::function<void()> shown;                // the page comes up: refresh it
  // The tag buttons' menu: a command with its tag bits, and the number of
  // selected objects (the tag items that need a selection).
  std::function<int(int command, int argument)> runTagCommand;
  std::function<int()> selectedCount;
};

// What the page shows.
struct ShadowSettingsPageState {
  int displayFlags = 0;
  int displayFlags2 = 0;
  bool daylightSaving = false;
  QString rangeStart, rangeStop, rangeStep;  // times and minutes as shown
  QString raySpacing, rayBounces;
};

class ShadowSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit ShadowSettingsPage(ShadowSettingsPageHost host, QWidget* parent = nullptr);

  void Show(const ShadowSettingsPageState& state);
  // Its host goes before the panel that owns the page: nothing reaches it after.
  void ClearHost() { host_ = {}; }

  QCheckBox* FlagBox(int flag) const;
  QCheckBox* AnnualBox() const { return annual_; }
  QCheckBox* DaylightSavingBox() const { return daylight_; }
  QToolButton* SunViewButton() const { return sunView_; }
  QLineEdit* RangeStart() const { return start_; }
  QLineEdit* RangeStop() const { return stop_; }
  QLineEdit* RangeStep() const { return step_; }
  QLineEdit* RaySpacing() const { return spacing_; }
  QLineEdit* RayBounces() const { return bounces_; }
  // "&Shaded" (tag 32) and "&Reflector" (tag 256): each opens the tag menu.
  QToolButton* ShadedButton() const { return shaded_; }
  QToolButton* ReflectorButton() const { return reflector_; }
  TagMenu* TagsMenu() const { return tags_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // The boxes are brought up to date before the mouse can click one.
  void enterEvent(QEnterEvent* event) override;

 private:
  ShadowSettingsPageHost host_;
  std::vector<QCheckBox*> flags_;
  QCheckBox* annual_ = nullptr;
  QCheckBox* daylight_ = nullptr;
  QToolButton* sunView_ = nullptr;
  QToolButton* shaded_ = nullptr;
  QToolButton* reflector_ = nullptr;
  TagMenu* tags_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* stop_ = nullptr;
  QLineEdit* step_ = nullptr;
  QLineEdit* spacing_ = nullptr;
  QLineEdit* bounces_ = nullptr;
  bool showing_ = false;  // the boxes are being filled: their signals are not the user's
};
