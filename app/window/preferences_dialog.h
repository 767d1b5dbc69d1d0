#pragma once
// The user preferences dialog: five pages (General, Modelling, Cursor Snap,
// Fixing Links, Miscellaneous) loaded from the current settings when shown,
// written back on OK (after an undo step that keeps the old ones), and
// stored as the default start-up values on request.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class Model3DClass;

namespace olx::app {

class MessageService;
class HelpService;
struct UserSettings;

// The window's editing cursor, canvas, snap boxes and snap letters take the
// settings' snaps, snap angle and snap grid, and the canvas its grid and
// cursor colours (after OK, an undone Preferences step, or the defaults
// read again for a new model). While snapping is switched off the snaps
// wait in the put-aside copy.
void GiveSettingsToWindow(QWidget* window, const UserSettings& settings);

class PreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  PreferencesDialog(UserSettings& settings, Model3DClass& model, MessageService& messages, QWidget* parent = nullptr);
  void SetHelpService(HelpService* help) { help_ = help; }

  // Shows it modally at the given page (or the current one): the result.
  int ShowAt(int page);
  // Loads every control from the settings (the dialog's show).
  void LoadControls();
  // Writes the controls back (OK).
  void Accept();
  // "Store as Default Settings...": asks, then accepts and saves.
  void StoreDefaults();
  // The folder list entry with the tag ("" when none).
  QString GetFolder(int tag) const;
  void UpdateFolderList();

  QTabWidget* Pages() const { return pages_; }
  // Whether a canvas colour was chosen since the dialog was last shown: the
  // OpenGL view then takes the model's colours again.
  bool CanvasColoursChosen() const { return coloursChosen_; }

 protected:
  // The owner window's first show: its editing cursor and canvas take the
  // user's snap angle and snap grid.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The user's snap choices from the owner window's editing cursor (the
  // put-aside copy while snapping is switched off).
  void TakeWindowSnaps();
  // Page Up / Page Down in a length box or the snap-angle box; false for
  // other widgets.
  bool StepBox(QObject* box, int direction, Qt::KeyboardModifiers modifiers);
  QWidget* BuildGeneral();
  QWidget* BuildModelling();
  QWidget* BuildSnaps();
  QWidget* BuildLinks();
  QWidget* BuildMisc();
  void ShowLengths(int unit);
  void SetFolder(int tag, const QString& path);
  void EditFolder();
  void PickColour(int index);
  void ShowColour(int index);

  UserSettings& settings_;
  Model3DClass& model_;
  MessageService& messages_;
  HelpService* help_ = nullptr;
  bool ownerShown_ = false;
  // The open model's option words as the boxes were shown: OK changes only
  // the bits of the boxes the user changed, in the model and the settings.
  int32_t shownOptions_ = 0, shownOptions2_ = 0;
  // The list entries shown for a stored sketch accuracy and highlight style
  // beyond the lists' choices (the settings allow 0..5 and any style): OK
  // writes an entry only when the user chose another one.
  int shownSketch_ = 0, shownHighlight_ = 0;
  QTabWidget* pages_;
  // General.
  QCheckBox* storePositions_;
  QCheckBox* cursorShapes_;
  QListWidget* folders_;
  QPushButton* modify_;
  // Modelling.
  QComboBox* units_;
  QComboBox* sketch_;
  QLineEdit* height_;
  QLineEdit* sample_;
  QComboBox* highlight_;
  QCheckBox* distances_;
  QCheckBox* groupExtruded_;
  QSlider* radius_;
  QLabel* radiusLabel_;
  QPushButton* colourButtons_[8];
  int32_t colours_[8] = {};
  bool coloursChosen_ = false;
  // Snaps.
  QCheckBox* snapBoxes_[8];
  QLineEdit* snapAngle_;
  QLineEdit* snapGrid_;
  // Links.
  QCheckBox* centreChildren_;
  QCheckBox* orthogonal_;
  QCheckBox* planeFromSelected_;
  QCheckBox* dontPromptLinks_;
  QCheckBox* fixAlternates_;
  // Miscellaneous.
  QComboBox* currency_;
  QCheckBox* randomPoints_;
  QCheckBox* recentFiles_;
  QCheckBox* loadAlgorithm_;
};

}  // namespace olx::app
