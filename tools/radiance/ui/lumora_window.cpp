/*
 * Drives Radiance from one window: it edits a run file's settings, queues renders, conversions and
 * other runs, and shows the pictures. ToolState is the record the runs are made from; TakeControls
 * copies the controls into it and Refresh copies it back, with updating_ silencing the change
 * handlers meanwhile. An action usually takes the controls, checks what it needs, lets a Prepare
 * function build a plan and hands that to Start, which queues it or shows why it cannot run.
 * Results return through the hooks of runs_. Questions, file choices and dialogs pass through
 * replaceable function members.
 */
#include "tools/radiance/ui/lumora_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <new>

#include "common/file_helpers.h"
#include "common/lumora_settings_keys.h"
#include "common/numeric_edit.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/text_compare.h"
#include "common/widgets/scrolling_about_box.h"
#include "common/widgets/recent_files_menu.h"
#include "common/widgets/window_place_widget.h"
#include "common/window_place.h"
#include "tools/radiance/command_line.h"
#include "tools/radiance/light_markers.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/sky_runs.h"
#include "tools/radiance/ui/lumora_dialogs.h"
#include "tools/radiance/ui/picture_viewer.h"
#include "tools/radiance/ui/run_panel.h"
#include "tools/radiance/view_table.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace lumora {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

const char* const kRifFilter = "RADIANCE RIF Files (*.rif)";
const char* const kSetUpQuestion =
    "RADIANCE does not appear to have been set up\non this machine or for your account.\n\nWould you like to set it "
    "up now ?";
// Shared by the main page and the conversion page, since both can ask for daylight factors while
// the image type is luminance.
const char* const kDaylightQuestion =
    "WARNING: You can only generate valid Daylight Factors from Illuminance images.\nChange type to illuminance ?";

// A list that hands Insert and Delete to its window.
class KeyList : public QListWidget {
 public:
  std::function<void()> insert, remove;

 protected:
  // A key with a handler is used up here. Without one, and for every other key, the list keeps its
  // normal behaviour.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Insert && insert) return insert();
    if (e->key() == Qt::Key_Delete && remove) return remove();
    QListWidget::keyPressEvent(e);
  }
};

QComboBox* Combo(const QStringList& items) {
  auto* c = new QComboBox;
  c->addItems(items);
  return c;
}

}  // namespace

// The order of the steps matters: the asking functions come first, then the widgets, then the
// stored settings, and only at the end may the controls be read back into the state.
LumoraWindow::LumoraWindow(Qt::KeyboardModifiers startModifiers, QWidget* parent) : QMainWindow(parent) {
  setAcceptDrops(true);
  box = [this](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
               QMessageBox::StandardButton defaultButton) {
    QMessageBox message(icon, caption, text, buttons, this);
    message.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(message.exec());
  };
  // No value means cancelled, which differs from an empty text confirmed with OK.
  // TakeSkyIlluminance depends on that difference.
  input = [this](const QString& caption, const QString& prompt, const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString typed = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  };
  // Both ways give an empty list on cancel, so callers need only one test. With many false the
  // list holds at most one path.
  chooseOpen = [this](const QString& title, const QString& filter, const QString& folder, bool many) {
    if (many) return GetOpenFileNames(this, title, folder, filter + ";;All Files (*)");
    const QString one = GetOpenFileName(this, title, folder, filter + ";;All Files (*)");
    return one.isEmpty() ? QStringList() : QStringList{one};
  };
  // The suffix is added when the user types a name without one: "room" becomes "room.rif" when a
  // run file is saved.
  chooseSave = [this](const QString& title, const QString& filter, const QString& folder, const QString& suffix) {
    QFileDialog dialog(this, title, folder, filter);
    TypeFilesByName(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };
  showDialog = [](QDialog& dialog) { return dialog.exec(); };
  // An empty viewer means the desktop's own program. Otherwise the file is passed as a separate
  // argument, so a path with spaces needs no quoting.
  startViewer = [](const std::string& viewer, const std::string& file) {
    if (viewer.empty()) return OpenDocument(file) != 0;
    return QProcess::startDetached(QString::fromStdString(viewer), {QString::fromStdString(file)});
  };

  state_.programPath = ProgramPath();
  // A starting value only: LoadSettings replaces it with the last folder used if that still
  // exists.
  state_.workingFolder = S(QDir::currentPath());
  BuildToolBar();
  tabs_ = new QTabWidget;
  // The pages scroll when the window is smaller than they are, so that the
  // window fits a small screen whole; it opens tall enough to show them
  // whole wherever the screen allows (FitToPages).
  for (auto [page, caption] : {std::pair{BuildScenePage(), " &Radiance Scene Files "},
                               std::pair{BuildConversionPage(), " &Image Conversion "}}) {
    auto* area = new QScrollArea;
    // Lets a page grow with the window; without it the page would keep its own size inside the
    // area.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    tabs_->addTab(area, caption);
  }
  panel_ = new RunPanel(runs_);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(tabs_);
  split->addWidget(panel_);
  // Extra height is shared three parts to the pages and two to the run panel, so 100 more pixels
  // give about 60 and 40.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  setCentralWidget(split);

  // From here on runs_ reports back to the window: pictures to show, texts to open and the
  // measured sky illuminance.
  runs_.hooks.showPicture = [this](const std::string& picture) { ShowPicture(QString::fromStdString(picture)); };
  runs_.hooks.showConverted = [this](const std::string& viewer, const std::string& file) {
    if (!startViewer(viewer, file))
      Warn("Lumora: Error", "Could not show '" + QString::fromStdString(file) + "'" + (viewer.empty() ? "." : " with '" + QString::fromStdString(viewer) + "'."));
  };
  runs_.hooks.openText = [this](const std::string& file) { OpenText(QString::fromStdString(file)); };
  runs_.hooks.skyIlluminance = [this](double lux) {
    // The state keeps the value as a float; the message rounds it to whole lux for reading only.
    state_.skyIlluminance = float(lux);
    Inform("LUMORA: Sky Illuminance",
           QString("The unobstructed sky gives %1 lux on a horizontal plane.\n\nThis value is kept for the daylight "
                   "factors of the post-processing.")
               .arg(lux, 0, 'f', 0));
  };
  // Only a failed run opens a box. The other outcomes pass here without a message.
  connect(&runs_, &RunControl::runFinished, this, [this](int, int outcome, const QString& message) {
    if (outcome == int(RunOutcome::kFailed)) Warn("Lumora: Run Failed", message);
  });

  const bool placeStored = HasSetting(lumora_settings::kWindow) && !(startModifiers & Qt::ControlModifier);
  LoadSettings(startModifiers);
  // A stored place wins. The window is sized to its pages only when there is none, or when Ctrl
  // was held at the start.
  if (!placeStored) FitToPages();
  // Opens TakeControls, which does nothing until now although ConversionTypeRules already called
  // it while the pages were built. Refresh must follow at once, to fill the controls from the
  // loaded state before anything reads them.
  built_ = true;
  Refresh();
  ShowCaption();
}

// The viewers are top-level windows without a parent, so Qt would not delete them along with this
// window.
LumoraWindow::~LumoraWindow() {
  // Each viewer's end takes it off viewers_: delete from a copy.
  const std::vector<PictureViewer*> viewers = std::move(viewers_);
  // A moved-from vector may hold anything, so it is emptied before the viewers' destroyed handlers
  // search it.
  viewers_.clear();
  for (PictureViewer* v : viewers) delete v;
}

// ---------------------------------------------------------------- building

void LumoraWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Lumora");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addAction("&About...", this, &LumoraWindow::ShowAbout);
  auto* open = new QToolButton;
  open->setText("&Open");
  // The button itself opens the file dialog; only its arrow shows the recent files.
  open->setPopupMode(QToolButton::MenuButtonPopup);
  recentMenu_ = new QMenu(open);
  open->setMenu(recentMenu_);
  connect(recentMenu_, &QMenu::aboutToShow, this, &LumoraWindow::UpdateRecentMenu);
  // An entry's data is its index in the recent list. Entries without data are ignored.
  connect(recentMenu_, &QMenu::triggered, this, [this](QAction* a) {
    if (a->data().isValid()) OpenRecent(a->data().toInt());
  });
  connect(open, &QToolButton::clicked, this, &LumoraWindow::OpenWithDialog);
  bar->addWidget(open);
  auto* save = new QToolButton;
  save->setText("&Save");
  save->setPopupMode(QToolButton::MenuButtonPopup);
  auto* saveMenu = new QMenu(save);
  saveMenu->addAction("Save &As...", this, &LumoraWindow::SaveAs);
  save->setMenu(saveMenu);
  connect(save, &QToolButton::clicked, this, &LumoraWindow::Save);
  bar->addWidget(save);
  auto* render = new QToolButton;
  render->setText("Render");
  // There is no default render: a click anywhere on the button opens the menu.
  render->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(render);
  QAction* all = menu->addAction("Fully &Render All Views", this, [this] { RenderAll(); });
  QAction* selected = menu->addAction("Fully Render &Selected Views", this, [this] { RenderSelected(); });
  QAction* interactive =
      menu->addAction("&Interactively Render Selected View", this, [this] { RenderInteractive(); });
  menu->addAction("&Post-Process Images", this, [this] { PostProcess(); });
  menu->addSeparator();
  menu->addAction("&Unobstructed Sky Illuminance", this, [this] { SkyIlluminance(); });
  menu->addAction("&Generate Panorama...", this, [this] { GeneratePanorama(); });
  menu->addAction("&Batch Render...", this, &LumoraWindow::BatchRender);
  // The entries are set each time the menu opens, because nothing tracks the view selection in
  // between. An interactive render needs exactly one view, a selected render at least one.
  connect(menu, &QMenu::aboutToShow, this, [this, selected, interactive, all] {
    const int chosen = int(Selected(views_).size());
    interactive->setEnabled(chosen == 1);
    selected->setEnabled(chosen >= 1);
    all->setEnabled(true);
  });
  render->setMenu(menu);
  bar->addWidget(render);
  bar->addAction("&Settings...", this, &LumoraWindow::Settings);
  QAction* help = bar->addAction("Help", this, &LumoraWindow::ShowHelp);
  help->setShortcut(QKeySequence::HelpContents);
  // The action is also added to the window itself, so that its shortcut works even while the
  // toolbar is hidden.
  addAction(help);
}

QWidget* LumoraWindow::BuildScenePage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* lists = new QVBoxLayout;
  lists->addWidget(new QLabel("Scene files:"));
  // A local KeyList pointer is kept beside the member, to reach the two key handlers that a plain
  // QListWidget does not have.
  auto* scenes = new KeyList;
  scenes_ = scenes;
  scenes_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  scenes_->setContextMenuPolicy(Qt::CustomContextMenu);
  scenes->insert = [this] { AddScenesWithDialog(); };
  scenes->remove = [this] { RemoveSelectedScenes(); };
  lists->addWidget(scenes_, 2);
  auto* buttons = new QHBoxLayout;
  markersButton_ = new QPushButton("&List light markers");
  auto* light = new QPushButton("&Create light...");
  buttons->addWidget(markersButton_);
  buttons->addWidget(light);
  lists->addLayout(buttons);
  viewLabel_ = new QLabel("Camera Views");
  lists->addWidget(viewLabel_);
  auto* views = new KeyList;
  views_ = views;
  views_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  views_->setContextMenuPolicy(Qt::CustomContextMenu);
  views->insert = [this] { AddView(); };
  views->remove = [this] { RemoveSelectedViews(); };
  lists->addWidget(views_, 2);
  layout->addLayout(lists, 1);
  connect(markersButton_, &QPushButton::clicked, this, &LumoraWindow::ToggleLightMarkers);
  connect(light, &QPushButton::clicked, this, &LumoraWindow::CreateLight);
  connect(scenes_, &QListWidget::itemDoubleClicked, this, [this] { EditSelectedScenes(); });
  connect(views_, &QListWidget::itemDoubleClicked, this, [this] { EditView(); });
  for (QListWidget* list : {scenes_, views_}) {
    // One handler serves both lists, and sceneList picks the action. Remove and Edit are enabled
    // from the selection at the moment the menu opens.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      QMenu menu(this);
      const bool sceneList = list == scenes_;
      menu.addAction("&Add...", this, [this, sceneList] { sceneList ? AddScenesWithDialog() : AddView(); });
      QAction* remove =
          menu.addAction("&Remove...", this, [this, sceneList] { sceneList ? RemoveSelectedScenes() : RemoveSelectedViews(); });
      QAction* edit = menu.addAction("Edit...", this, [this, sceneList] { sceneList ? EditSelectedScenes() : EditView(); });
      remove->setEnabled(!list->selectedItems().isEmpty());
      edit->setEnabled(!list->selectedItems().isEmpty());
      menu.exec(list->viewport()->mapToGlobal(at));
    });
  }

  auto* right = new QVBoxLayout;
  auto* rif = new QGroupBox(" RIF File Settings ");
  auto* grid = new QFormLayout(rif);
  name_ = new QLineEdit;
  name_->setMaxLength(int(kMaxRunNameLength));
  grid->addRow("Run name:", name_);
  viewType_ = Combo({"Interior", "Exterior"});
  grid->addRow("View:", viewType_);
  // The items stand in the order of ImageType, so the box's index goes into the state unconverted.
  // The view and level boxes work the same way.
  image_ = Combo({ImageTypeName(kLuminance), ImageTypeName(kIlluminance)});
  grid->addRow("Image:", image_);
  auto* resolution = new QHBoxLayout;
  resX_ = new QLineEdit;
  resY_ = new QLineEdit;
  resolution->addWidget(resX_);
  resolution->addWidget(new QLabel("x"));
  resolution->addWidget(resY_);
  grid->addRow("Resolution:", resolution);
  indirect_ = Combo({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  grid->addRow("Indirect:", indirect_);
  exposure_ = Combo(QString(ExposureChoices()).split('|'));
  // Exposure is kept as text, so the user may type a value that the list does not offer.
  exposure_->setEditable(true);
  grid->addRow("Exposure:", exposure_);
  const QStringList levels{"LOW", "MEDIUM", "HIGH"};
  detail_ = Combo(levels);
  variability_ = Combo(levels);
  quality_ = Combo(levels);
  grid->addRow("Detail:", detail_);
  grid->addRow("Variability:", variability_);
  grid->addRow("Quality:", quality_);
  advanced_ = new QCheckBox("Use advanced settings");
  auto* advancedButton = new QPushButton("Advanced Render Settings...");
  grid->addRow(advanced_, advancedButton);
  right->addWidget(rif);
  auto* postGroup = new QGroupBox(" Post Processing ");
  auto* postForm = new QFormLayout(postGroup);
  post_ = Combo({});
  // Filled in enum order, so index and PostType agree. The format box below does the same with
  // FinalFormat.
  for (int t = kNormalImage; t <= kDaylightFactor; ++t) post_->addItem(PostTypeName(t));
  postForm->addRow("Type:", post_);
  format_ = Combo({});
  for (int f = kRadiancePicture; f <= kGifFile; ++f) format_->addItem(FinalFormatName(f));
  postForm->addRow("Format:", format_);
  scaleLabel_ = new QLabel(lumora::ScaleLabel(kLuminanceScale));
  scale_ = new QLineEdit("1000");
  postForm->addRow(scaleLabel_, scale_);
  divisionsLabel_ = new QLabel("Divisions:");
  divisions_ = new QLineEdit("10");
  postForm->addRow(divisionsLabel_, divisions_);
  right->addWidget(postGroup);
  right->addStretch(1);
  layout->addLayout(right);

  connect(advancedButton, &QPushButton::clicked, this, &LumoraWindow::AdvancedSettings);
  // textEdited fires for typing only, so the setText below does not call this handler again.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const QString clean = QString::fromStdString(CleanRunName(S(typed)));
    if (clean != typed) {
      // setText puts the cursor at the end. Each refused character is replaced by one "_", so
      // "a-b" becomes "a_b" with the same length and the old position still fits.
      const int at = name_->cursorPosition();
      name_->setText(clean);
      name_->setCursorPosition(at);
    }
    state_.runName = S(clean);
  });
  // Refresh also sets this box. Without the updating_ test it would start ImageTypeRules, which
  // itself calls Refresh.
  connect(image_, &QComboBox::currentIndexChanged, this, [this] {
    if (!updating_) ImageTypeRules();
  });
  connect(post_, &QComboBox::currentIndexChanged, this, [this] {
    if (!updating_) ImageTypeRules();
  });
  for (QLineEdit* e : {scale_, divisions_})
    connect(e, &QLineEdit::textEdited, this, [this] { StoreScale(); });
  return page;
}

QWidget* LumoraWindow::BuildConversionPage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* listGroup = new QGroupBox(" Image File List ");
  auto* listLayout = new QVBoxLayout(listGroup);
  pictures_ = new QListWidget;
  pictures_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listLayout->addWidget(pictures_);
  layout->addWidget(listGroup, 1);
  auto* right = new QVBoxLayout;
  auto* details = new QGroupBox(" Conversion Details ");
  auto* form = new QFormLayout(details);
  cnvType_ = Combo({});
  for (int t = kConvertNormal; t <= kConvertCustom; ++t) cnvType_->addItem(ConversionTypeName(t));
  form->addRow("Type:", cnvType_);
  cnvFormat_ = Combo({});
  for (int f = kRadiancePicture; f <= kGifFile; ++f) cnvFormat_->addItem(ConversionFormatName(f));
  form->addRow("Format:", cnvFormat_);
  cnvScaleLabel_ = new QLabel(lumora::ScaleLabel(kLuminanceScale));
  cnvScale_ = new QLineEdit("1000");
  form->addRow(cnvScaleLabel_, cnvScale_);
  cnvDivisionsLabel_ = new QLabel("Divisions:");
  cnvDivisions_ = new QLineEdit("10");
  form->addRow(cnvDivisionsLabel_, cnvDivisions_);
  cnvSelected_ = new QCheckBox("Convert Only Selected File(s)");
  cnvView_ = new QCheckBox("View Converted Image(s)");
  form->addRow(cnvSelected_);
  form->addRow(cnvView_);
  right->addWidget(details);
  auto* manage = new QGroupBox(" Image List Management ");
  auto* buttons = new QHBoxLayout(manage);
  auto* add = new QPushButton("Add...");
  auto* remove = new QPushButton("Remove...");
  auto* view = new QPushButton("View...");
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addWidget(view);
  right->addWidget(manage);
  auto* go = new QPushButton("Perform Image Conversion >>");
  right->addWidget(go);
  right->addStretch(1);
  layout->addLayout(right);
  // Nothing is selected in a new list, so both start disabled; the selection handler below takes
  // over from there.
  remove->setEnabled(false);
  view->setEnabled(false);
  connect(pictures_, &QListWidget::itemSelectionChanged, this, [this, remove, view] {
    remove->setEnabled(!pictures_->selectedItems().isEmpty());
    view->setEnabled(!pictures_->selectedItems().isEmpty());
  });
  // The list's own menu does what the three buttons do.
  pictureMenu_ = new QMenu(pictures_);
  // The entries press the buttons instead of calling the actions, so each action is wired only
  // once, and a disabled button ignores the click.
  pictureMenu_->addAction("&Add...", add, &QPushButton::click);
  QAction* removeItem = pictureMenu_->addAction("&Remove...", remove, &QPushButton::click);
  QAction* viewItem = pictureMenu_->addAction("&View...", view, &QPushButton::click);
  connect(pictureMenu_, &QMenu::aboutToShow, this, [this, removeItem, viewItem] {
    removeItem->setEnabled(!pictures_->selectedItems().isEmpty());
    viewItem->setEnabled(!pictures_->selectedItems().isEmpty());
  });
  pictures_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pictures_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pictureMenu_->popup(pictures_->viewport()->mapToGlobal(at)); });
  connect(add, &QPushButton::clicked, this, [this] {
    // A cancelled dialog gives an empty list, and AddPictures then adds nothing.
    AddPictures(chooseOpen("Add Image File(s)...", "Image Files (*.hdr *.pic *.gif *.tga *.bmp *.tif *.tiff)",
                           WorkingFolder(), true));
  });
  connect(remove, &QPushButton::clicked, this, &LumoraWindow::RemoveSelectedPictures);
  connect(view, &QPushButton::clicked, this, [this] { ViewPictures(); });
  connect(go, &QPushButton::clicked, this, [this] { ConvertPictures(); });
  connect(cnvType_, &QComboBox::currentIndexChanged, this, [this] {
    if (!updating_) ConversionTypeRules();
  });
  // Run once by hand, so that label, scale and visible fields fit the first type before the user
  // changes it. The state is not touched by the controls yet, since built_ is still false.
  ConversionTypeRules();
  return page;
}

// ---------------------------------------------------------------- settings

void LumoraWindow::FitToPages() {
  // pages is the height the tallest page needs, shown the least height a scroll area asks for.
  // Their difference is what would otherwise have to be scrolled.
  int pages = 0, shown = 0;
  for (int i = 0; i < tabs_->count(); ++i)
    if (auto* area = qobject_cast<QScrollArea*>(tabs_->widget(i))) {
      pages = std::max(pages, area->widget()->minimumSizeHint().height());
      shown = std::max(shown, area->minimumSizeHint().height());
    }
  // (A few pixels more than the pages' own need: the tab frame's.)
  const int grow = std::max(0, pages - shown) + 16;
  // With pages at 620, shown at 80 and a minimum window height of 300, grow is 540 + 16 = 556 and
  // the window wants 856 pixels.
  const int want = minimumSizeHint().height() + grow;
  // Only ever enlarges: a window already tall enough keeps its size, and position and width stay
  // in either case.
  if (height() < want) ApplyWindowPlace(this, QRect(pos(), QSize(width(), want)));
  // The pages take what they need first, the run panel the rest.
  if (auto* split = qobject_cast<QSplitter*>(centralWidget())) {
    // A splitter not yet shown has no useful height. It is then worked out as the window's height
    // less what the window needs around the splitter: 856 - (300 - 250) = 806.
    const int total = split->height() > 0 && split->isVisible() ? split->height()
                                                                : height() - (minimumSizeHint().height() -
                                                                              split->minimumSizeHint().height());
    // The pages' share is capped so that the run panel keeps its minimum height.
    const int pagesPart = std::min(tabs_->minimumSizeHint().height() + grow,
                                   total - panel_->minimumSizeHint().height());
    split->setSizes({pagesPart, std::max(0, total - pagesPart)});
  }
}

void LumoraWindow::LoadSettings(Qt::KeyboardModifiers modifiers) {
  // Must come before the reads below, which look under the key set here.
  SetSettingsKey(settings_keys::kLumora);
  SetPlacementMainWindow(this);
  RestoreMainWindowPlace(lumora_settings::kWindow, lumora_settings::kWindowMaximised, this,
                         lumora_settings::kWindow.defaultText, modifiers);
  state_.imageViewer = ReadSetting(lumora_settings::kImageViewer);
  state_.radianceFolder = ReadSetting(lumora_settings::kRadianceFolder);
  // Cut first and cleaned afterwards, so that a stored name obeys the same rules as a typed one.
  state_.runName = CleanRunName(ReadSetting(lumora_settings::kRunName).substr(0, kMaxRunNameLength));
  // With Ctrl held at the start the recent list is left unread. recentLoaded_ then stays false,
  // which keeps SaveSettings from overwriting the stored list with an empty one.
  if (!(modifiers & Qt::ControlModifier)) {
    LoadRecentFiles(recent_, modifiers);
    recentLoaded_ = true;
  }
  // A stored text with fewer than five words keeps the defaults for the rest: "500 200" gives 500,
  // 200, 15, 1, 2. A value that is not finite is skipped as well.
  float scales[5] = {1000.0f, 1000.0f, 15.0f, 1.0f, 2.0f};
  const std::vector<std::string> words = SplitWords(ReadSetting(lumora_settings::kScales));
  for (std::size_t i = 0; i < 5 && i < words.size(); ++i) {
    const double v = LeadingNumber(words[i]);
    if (std::isfinite(v)) scales[i] = float(v);
  }
  for (int i = 0; i < 5; ++i) state_.falsecolourScales[std::size_t(i)] = scales[i];
  // The main page starts with the luminance slot, written without needless decimals: 1000.0
  // becomes "1000".
  state_.scaleText = FormatInCLocale("%g", double(scales[0]));
  const std::vector<std::string> checks = SplitWords(ReadSetting(lumora_settings::kConversionChecks));
  // A missing word counts as unchecked, so an empty setting turns both boxes off.
  cnvSelected_->setChecked(!checks.empty() && LeadingInteger(checks[0]) != 0);
  cnvView_->setChecked(checks.size() > 1 && LeadingInteger(checks[1]) != 0);
  state_.quietBatch = int(ReadSettingFloat(lumora_settings::kQuiet));
  state_.pauseOnCompletion = int(ReadSettingFloat(lumora_settings::kPause));
  state_.cleanUpBatch = int(ReadSettingFloat(lumora_settings::kCleanUp));
  // A folder that has been removed since is ignored, and the current directory set in the
  // constructor stays.
  const std::string last = ReadSetting(lumora_settings::kLastFolder);
  if (!last.empty() && QFileInfo(QString::fromStdString(last)).isDir()) state_.workingFolder = last;
}

void LumoraWindow::SaveSettings() {
  // Brings the last typed edits into the state, since the values below are written from there and
  // not from the controls.
  TakeControls();
  SetSettingsKey(settings_keys::kLumora);
  // The frame's place held on a screen: a window manager that put the frame
  // (title bar) above the screen's top would otherwise have that stored and
  // the window come back with its title bar out of reach.
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect frame = FitPlaceOnScreens(frameGeometry(), AvailableScreenAreas());
  // The position is the frame's but the size is the window's without its frame, matching what Qt's
  // move and resize each expect.
  WriteWindowPlacement(lumora_settings::kWindow.name, QRect(frame.topLeft(), size()), normal);
  WriteSettingFloat(lumora_settings::kWindowMaximised, LeftMaximised(this) ? 1.0f : 0.0f);
  WriteSetting(lumora_settings::kRunName, state_.runName);
  WriteSettingFloat(lumora_settings::kQuiet, float(state_.quietBatch));
  WriteSettingFloat(lumora_settings::kPause, float(state_.pauseOnCompletion));
  WriteSettingFloat(lumora_settings::kCleanUp, float(state_.cleanUpBatch));
  WriteSetting(lumora_settings::kRadianceFolder, state_.radianceFolder);
  WriteSetting(lumora_settings::kImageViewer, state_.imageViewer);
  const auto& f = state_.falsecolourScales;
  // Written in slot order, which is how LoadSettings splits the words again.
  WriteSetting(lumora_settings::kScales, FormatInCLocale("%g %g %g %g %g", double(f[0]), double(f[1]), double(f[2]),
                                                         double(f[3]), double(f[4])));
  WriteSetting(lumora_settings::kConversionChecks,
               FormatInCLocale("%d %d", cnvSelected_->isChecked() ? 1 : 0, cnvView_->isChecked() ? 1 : 0));
  WriteSetting(lumora_settings::kLastFolder, state_.workingFolder);
  if (recentLoaded_) SaveRecentFiles(recent_);
}

void LumoraWindow::closeEvent(QCloseEvent* event) {
  // Saved first, while the window still has its place and its controls.
  SaveSettings();
  const std::vector<PictureViewer*> viewers = viewers_;  // a closed viewer leaves viewers_
  for (PictureViewer* v : viewers) v->close();
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- state and controls

ToolState& LumoraWindow::State() {
  // The caller sees what is typed at this moment, not what was last taken over.
  TakeControls();
  return state_;
}

// Copies the main page into the state; actions call it before they use the state. Views are left
// out because their list shows only names, or light markers, and state_.views holds the full
// definitions.
void LumoraWindow::TakeControls() {
  // Before the first Refresh the controls are empty: taking them would
  // blank the state's defaults (a resolution of 640 x 480).
  if (updating_ || !built_) return;
  state_.runName = S(name_->text());
  state_.viewType = viewType_->currentIndex();
  state_.imageType = image_->currentIndex();
  state_.resolutionX = S(resX_->text());
  state_.resolutionY = S(resY_->text());
  state_.indirect = indirect_->currentIndex();
  state_.exposure = S(exposure_->currentText());
  state_.detail = detail_->currentIndex();
  state_.variability = variability_->currentIndex();
  state_.quality = quality_->currentIndex();
  state_.advanced = advanced_->isChecked();
  state_.postType = post_->currentIndex();
  state_.finalFormat = format_->currentIndex();
  state_.scaleText = S(scale_->text());
  state_.divisionsText = S(divisions_->text());
  // For scenes the list itself is the master, so the state's copy is rebuilt from it every time.
  state_.scenes.clear();
  for (int i = 0; i < scenes_->count(); ++i) state_.scenes.push_back(S(scenes_->item(i)->text()));
}

// Shows the state in the main page. updating_ is true throughout, which keeps the handlers from
// reading half-filled controls back or asking questions.
void LumoraWindow::Refresh() {
  updating_ = true;
  name_->setText(QString::fromStdString(state_.runName));
  viewType_->setCurrentIndex(state_.viewType ? 1 : 0);
  image_->setCurrentIndex(state_.imageType ? 1 : 0);
  resX_->setText(QString::fromStdString(state_.resolutionX));
  resY_->setText(QString::fromStdString(state_.resolutionY));
  // A number outside the box's range is brought to its nearest end, so an indirect of 12 shows 9.
  // The next TakeControls then stores that 9.
  indirect_->setCurrentIndex(std::clamp(state_.indirect, 0, 9));
  exposure_->setCurrentText(QString::fromStdString(state_.exposure));
  detail_->setCurrentIndex(std::clamp(state_.detail, 0, 2));
  variability_->setCurrentIndex(std::clamp(state_.variability, 0, 2));
  quality_->setCurrentIndex(std::clamp(state_.quality, 0, 2));
  advanced_->setChecked(state_.advanced);
  post_->setCurrentIndex(std::clamp(state_.postType, 0, int(kDaylightFactor)));
  format_->setCurrentIndex(std::clamp(state_.finalFormat, 0, int(kGifFile)));
  scale_->setText(QString::fromStdString(state_.scaleText));
  divisions_->setText(QString::fromStdString(state_.divisionsText));
  scenes_->clear();
  for (const std::string& s : state_.scenes) scenes_->addItem(QString::fromStdString(s));
  FillViewList();
  // Scale and divisions apply to the styled pictures only, so they are greyed out for a normal
  // image.
  const bool styled = state_.postType != kNormalImage;
  for (QWidget* w : std::initializer_list<QWidget*>{scale_, scaleLabel_, divisions_, divisionsLabel_}) w->setEnabled(styled);
  scaleLabel_->setText(lumora::ScaleLabel(MainScaleSlot(state_.imageType, state_.postType)));
  updating_ = false;
}

// Clearing the list also drops its selection. A caller that wants to keep the row, such as
// EditView, must set it again.
void LumoraWindow::FillViewList() {
  views_->clear();
  if (state_.markerMode) {
    for (const std::string& m : state_.markers) views_->addItem(QString::fromStdString(m));
  } else {
    for (const std::string& n : ViewNames(state_.views)) views_->addItem(QString::fromStdString(n));
  }
}

// Runs after the user changes the image type or the post-processing type, and settles a
// combination that cannot work before the pages are updated.
void LumoraWindow::ImageTypeRules() {
  TakeControls();
  // Daylight factors need illuminance. OK switches the image type to it; Cancel drops the daylight
  // factor and returns to a normal image.
  if (state_.imageType == kLuminance && state_.postType == kDaylightFactor) {
    if (box(QMessageBox::Question, "Lumora: Warning", kDaylightQuestion, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok) != QMessageBox::Ok) {
      state_.postType = kNormalImage;
    } else {
      state_.imageType = kIlluminance;
    }
  }
  // Chosen only now that both types are final. Each slot remembers its own scale, so changing the
  // type brings back that slot's number, for example "15" for a slot holding 15.0.
  state_.scaleText = FormatInCLocale("%g", double(state_.falsecolourScales[std::size_t(
                                                   MainScaleSlot(state_.imageType, state_.postType))]));
  Refresh();
  // The conversion page reads the image type as well, so its scale and label have to follow.
  ConversionTypeRules();
}

void LumoraWindow::StoreScale() {
  if (updating_) return;
  TakeControls();
  // The main page's scale is remembered in the slot of its image type.
  state_.falsecolourScales[std::size_t(MainScaleSlot(state_.imageType, state_.postType))] =
      EvaluateNumber(state_.scaleText);
}

// Reads the page afresh at every call; the conversion settings are not kept in the state.
ConversionSettings LumoraWindow::Conversion() const {
  ConversionSettings c;
  c.type = cnvType_->currentIndex();
  c.format = cnvFormat_->currentIndex();
  c.scaleText = S(cnvScale_->text());
  c.divisionsText = S(cnvDivisions_->text());
  c.onlySelected = cnvSelected_->isChecked();
  c.viewConverted = cnvView_->isChecked();
  return c;
}

// With updating_ set, changing the type does not start ConversionTypeRules, which would replace
// the given scale text with the remembered one.
void LumoraWindow::SetConversion(const ConversionSettings& c) {
  updating_ = true;
  cnvType_->setCurrentIndex(c.type);
  cnvFormat_->setCurrentIndex(c.format);
  cnvScale_->setText(QString::fromStdString(c.scaleText));
  cnvDivisions_->setText(QString::fromStdString(c.divisionsText));
  cnvSelected_->setChecked(c.onlySelected);
  cnvView_->setChecked(c.viewConverted);
  updating_ = false;
}

// Fits the conversion page to its type: settles a daylight choice, then loads the scale of the
// matching slot and shows only the fields this type uses.
void LumoraWindow::ConversionTypeRules() {
  TakeControls();
  int type = cnvType_->currentIndex();
  // The same question as on the main page. OK changes the image type for the whole program, so
  // Refresh has to show it there; Cancel turns this conversion back to normal.
  if (type == kConvertDaylight && state_.imageType == kLuminance) {
    if (box(QMessageBox::Question, "Lumora: Warning", kDaylightQuestion, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok) != QMessageBox::Ok) {
      type = kConvertNormal;
    } else {
      state_.imageType = kIlluminance;
      Refresh();
    }
  }
  // Raised only after the question and the Refresh above, which clears the flag when it ends.
  // Without it, setting the type below would call this method again.
  updating_ = true;
  cnvType_->setCurrentIndex(type);
  const int slot = ConversionScaleSlot(type, state_.imageType);
  // Replaces whatever scale was typed here with the number remembered for the slot.
  cnvScale_->setText(QString::fromStdString(FormatInCLocale("%g", double(state_.falsecolourScales[std::size_t(slot)]))));
  cnvScaleLabel_->setText(lumora::ScaleLabel(slot));
  cnvScale_->setVisible(ConversionShowsScale(type));
  cnvScaleLabel_->setVisible(ConversionShowsScale(type));
  cnvDivisions_->setVisible(ConversionShowsDivisions(type));
  cnvDivisionsLabel_->setVisible(ConversionShowsDivisions(type));
  updating_ = false;
}

QString LumoraWindow::WorkingFolder() const { return QString::fromStdString(state_.workingFolder); }

// The rows come in ascending order. The remove methods rely on that when they walk the result
// backwards.
std::vector<int> LumoraWindow::Selected(QListWidget* list) const {
  std::vector<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void LumoraWindow::Warn(const QString& caption, const QString& text) {
  box(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void LumoraWindow::Inform(const QString& caption, const QString& text) {
  box(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void LumoraWindow::ShowCaption() {
  setWindowTitle(state_.currentFile.empty() ? QString("LUMORA 2.0 - Radiance run control")
                                            : "LUMORA - " + QString::fromStdString(state_.currentFile));
}

// ---------------------------------------------------------------- files

void LumoraWindow::Remember(const QString& path) {
  // Stored as an absolute path, so the entry still works after the working folder changes.
  PushRecentFile(recent_, S(QFileInfo(path).absoluteFilePath()));
}

bool LumoraWindow::ReadRif(const QString& path) {
  // Edits in the controls go into the state first, so ReadRifFile starts from what the window
  // shows.
  TakeControls();
  const RifReadResult r = ReadRifFile(state_, S(QFileInfo(path).absoluteFilePath()));
  if (!r.ok) {
    Warn("Lumora: Error", "ERROR: Could not read the run file '" + path + "':\n" + QString::fromStdString(r.error) + ".");
    // Leaves before Remember and Refresh, so a file that could not be read does not enter the
    // recent list.
    return false;
  }
  Remember(path);
  Refresh();
  ShowCaption();
  tabs_->setCurrentIndex(0);
  // Makes the first view current and so selected, which lets it be rendered interactively straight
  // away.
  if (views_->count() > 0) views_->setCurrentRow(0);
  scenes_->setFocus();
  // Shown last, when the window already displays what was read from the file.
  if (!r.warnings.empty()) {
    QString text = "The run file '" + path + "' was read, but:";
    for (const std::string& w : r.warnings) text += "\n- " + QString::fromStdString(w);
    Inform("Lumora: Load File", text);
  }
  return true;
}

bool LumoraWindow::SaveRif(const QString& path) {
  TakeControls();
  const std::string full = S(QFileInfo(path).absoluteFilePath());
  std::string error;
  if (!WriteRifFile(state_, full, {}, &error)) {
    Warn("Lumora: Error", "ERROR: Could not write the run file '" + path + "':\n" + QString::fromStdString(error));
    return false;
  }
  // The state takes the new file only after the write succeeded. A failed save leaves the current
  // file and working folder as they were.
  state_.currentFile = full;
  std::string folder = full;
  // Works on the copy in place and cuts it down to its directory. If nothing remains, the working
  // folder is kept.
  GetFileDirectory(folder, 0);
  if (!folder.empty()) state_.workingFolder = folder;
  Remember(QString::fromStdString(full));
  ShowCaption();
  return true;
}

void LumoraWindow::Save() {
  // A current file shorter than two characters counts as none, so the first save of a new run asks
  // for a name.
  if (state_.currentFile.size() < 2) return SaveAs();
  SaveRif(QString::fromStdString(state_.currentFile));
}

void LumoraWindow::SaveAs() {
  const QString path = chooseSave("Save RADIANCE RIF File...", kRifFilter, WorkingFolder(), "rif");
  if (!path.isEmpty()) SaveRif(path);
}

void LumoraWindow::OpenWithDialog() {
  const QStringList chosen = chooseOpen("Load RADIANCE RIF File...", kRifFilter, WorkingFolder(), false);
  if (!chosen.isEmpty()) ReadRif(chosen.front());
}

void LumoraWindow::UpdateRecentMenu() { ::UpdateRecentFilesMenu(recent_, recentMenu_); }

void LumoraWindow::OpenRecent(int index) {
  if (index < 0 || index >= kRecentFileCount) return;
  const std::string path = recent_.entries[std::size_t(index)];
  // Four characters is the length of ".rif" alone; shorter entries, such as empty slots, are
  // skipped.
  if (path.size() >= 4) ReadRif(QString::fromStdString(path));
}

void LumoraWindow::DropFiles(const QStringList& paths) {
  // Also reached with no path at all, for a drop that held no local file.
  if (paths.size() != 1) {
    Warn("Lumora: Drog&&Drop", "ERROR: Only single files can be drag/dropped - message ignored.");
    return;
  }
  const QString& path = paths.front();
  // Another extension is allowed but has to be confirmed, with No as the default.
  if (!HasFileExtension(S(path), "rif") &&
      box(QMessageBox::Question, "Lumora: Drog&&Drop", "File does not appear to be a valid RIF file.\nLoad anyway ?",
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  activateWindow();
  ReadRif(path);
}

void LumoraWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void LumoraWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  // Links to anything but local files are left out before DropFiles counts the paths.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  DropFiles(paths);
}

void LumoraWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // Only the first paint does this; later ones just draw the window.
  if (!painted_) {
    painted_ = true;
    // The place was applied before the window manager framed the window:
    // now that the frame is known, a title bar put above the screen comes
    // back onto it, and a frame below the screen's foot up into it.
    QTimer::singleShot(0, this, [this] {
      const QRect frame = frameGeometry();
      const QRect fitted = FitPlaceOnScreens(frame, AvailableScreenAreas());
      // A maximised or full-screen window is placed by the window manager and is left alone.
      if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
      // A window taller than a small screen (the frame added) is shrunk to it.
      if (fitted.size() != frame.size())
        resize(std::max(1, width() - (frame.width() - fitted.width())),
               std::max(1, height() - (frame.height() - fitted.height())));
      if (fitted.topLeft() != frame.topLeft()) move(fitted.topLeft());
    });
    Q_EMIT firstPainted();
  }
}

void LumoraWindow::RunArguments(const std::vector<std::string>& arguments) {
  // The parser is given the test for existing files, so it needs no file access of its own.
  const LumoraArguments a = ParseArguments(arguments, [](const std::string& p) { return FileExists(p) != 0; });
  // Options given on the command line replace the stored settings. This has to happen before the
  // files are opened, since those may need them.
  if (a.radianceFolder) state_.radianceFolder = *a.radianceFolder;
  if (a.imageViewer) state_.imageViewer = *a.imageViewer;
  if (a.position) MoveWindowOnScreen(this, a.position->first, a.position->second);
  // A start opens a bounded number of files, its pictures no more pixels
  // together than the largest one picture: the sizes are read from the
  // pictures' headers before anything is decoded.
  const FilesToOpen files = WithinBounds(a, [](const std::string& picture) {
    int width = 0, height = 0;
    // Widened to 64 bits before multiplying, so a large picture cannot overflow int. A picture
    // whose header cannot be read counts as 0 pixels and adds nothing to the total.
    return ReadRadiancePictureSize(picture, width, height, nullptr) ? std::int64_t(width) * height : std::int64_t(0);
  });
  for (const std::string& f : files.runFiles) ReadRif(QString::fromStdString(f));
  for (const std::string& p : files.pictures) ShowPicture(QString::fromStdString(p));
  if (files.refused.empty()) return;
  // The message names at most eight files: with 11 refused it lists 8 and ends with "... and 3
  // more".
  constexpr std::size_t kNamed = 8;
  QString text = QString("%1 of the files given at once %2 not opened: Lumora opens at most %3 files at a time, and "
                         "pictures of at most %4 million pixels together. Open the rest in turns.\n")
                     .arg(files.refused.size())
                     .arg(files.refused.size() == 1 ? "was" : "were")
                     .arg(kMaxFilesAtOnce)
                     .arg(kMaxPicturePixels >> 20);
  for (std::size_t i = 0; i < files.refused.size() && i < kNamed; ++i)
    text += "\n" + QString::fromStdString(files.refused[i]);
  if (files.refused.size() > kNamed) text += QString("\n... and %1 more").arg(files.refused.size() - kNamed);
  Warn("Lumora", text);
}

bool LumoraWindow::CheckRadianceSetUp() {
  // The folders are tried from cheapest to most disturbing: the one set here, then one already
  // known, and only then a question to the user.
  if (HasRadianceProgram(state_.radianceFolder, "rad")) return true;
  // Radiance the main program already uses (its export starts this
  // program) or one on the PATH is taken without a question.
  const std::string known = KnownRadianceFolder({ReadSetting(orielux_settings::kRadianceFolder)});
  if (!known.empty()) {
    state_.radianceFolder = known;
    return true;
  }
  if (box(QMessageBox::Warning, "Lumora: RADIANCE Setup", kSetUpQuestion, QMessageBox::Ok | QMessageBox::Cancel,
          QMessageBox::Ok) == QMessageBox::Ok)
    Settings();
  // Tested again rather than assumed, because the user may have declined, cancelled the settings
  // or chosen a folder without rad.
  return HasRadianceProgram(state_.radianceFolder, "rad");
}

// ---------------------------------------------------------------- scenes and views

void LumoraWindow::AddScenes(const QStringList& paths) {
  // A scene in the working folder is listed by its bare name, any other by its full path. With the
  // working folder /work/room, /work/room/walls.rad becomes "walls.rad" while /work/sky.rad stays
  // whole.
  const QString folder = QDir(WorkingFolder()).absolutePath();
  for (const QString& p : paths) {
    const QFileInfo info(p);
    const bool here = info.absolutePath().compare(folder, Qt::CaseInsensitive) == 0;
    scenes_->addItem(here ? info.fileName() : info.absoluteFilePath());
  }
  // The state's scene list is rebuilt from the box, so the new files count at once.
  TakeControls();
}

void LumoraWindow::AddScenesWithDialog() {
  AddScenes(chooseOpen("Add RADIANCE Scene File...", "RADIANCE Scene Files (*.rad)", WorkingFolder(), true));
}

void LumoraWindow::RemoveSelectedScenes() {
  const std::vector<int> rows = Selected(scenes_);
  if (rows.empty()) return;
  if (box(QMessageBox::Question, "Lumora: Remove", "Remove selected files ?", QMessageBox::Ok | QMessageBox::Cancel,
          QMessageBox::Ok) != QMessageBox::Ok)
    return;
  // Goes from the last row to the first, since removing row 1 before row 3 would shift row 3 to 2.
  // takeItem hands over the item, so it must be deleted here.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete scenes_->takeItem(*it);
  TakeControls();
}

void LumoraWindow::EditSelectedScenes() {
  for (int row : Selected(scenes_)) {
    QString path = scenes_->item(row)->text();
    // Bare names are relative to the working folder, which need not be the program's current
    // directory.
    if (QFileInfo(path).isRelative()) path = WorkingFolder() + "/" + path;
    if (!OpenText(path)) return;  // said once, not for every scene
  }
}

bool LumoraWindow::OpenText(const QString& path) {
  if (openDocument(S(path))) return true;
  // Without the desktop's launcher nothing would show: say so, with the
  // text of a small file (the default values) so that it is still seen.
  QString text = "ERROR: Couldn't open '" + path +
                 "': the desktop has no program to open it with.  Open it with a text editor of your own.";
  QFile file(path);
  // Only a regular file of at most 4096 bytes is quoted, so that the message box stays readable.
  if (QFileInfo(path).isFile() && QFileInfo(path).size() <= 4096 && file.open(QIODevice::ReadOnly))
    text += "\n\n" + QString::fromLocal8Bit(file.readAll()).trimmed();
  Warn("Lumora", text);
  return false;
}

void LumoraWindow::AddView() {
  TakeControls();
  // The qualified name is needed because this member hides the free function. When that adds
  // nothing, the list stays as it is.
  if (!lumora::AddView(state_.views)) return;
  // In marker mode the box shows markers, so the new view waits in the state until the views are
  // listed again.
  if (!state_.markerMode) views_->addItem(QString::fromStdString(ViewName(state_.views.back())));
}

void LumoraWindow::RemoveSelectedViews() {
  TakeControls();
  RemoveViews(state_.views, Selected(views_));
  FillViewList();
}

void LumoraWindow::EditView() {
  TakeControls();
  // The same list and the same double click serve two purposes; in marker mode the rows are
  // markers to replace, not views.
  if (state_.markerMode) return ReplaceSelectedMarkers();
  const int row = views_->currentRow();
  // currentRow is -1 when no row is current, so both ends are tested before it is used as an
  // index.
  if (row < 0 || row >= int(state_.views.size())) return;
  ViewEditor editor(this);
  editor.complain = [this](const QString& message) { Warn("Lumora: Edit View", message); };
  editor.Load(state_.views[std::size_t(row)]);
  CentreControlOn(this, &editor);
  // An accepted but empty definition comes from a view without a name, and the stored one is then
  // kept.
  if (showDialog(editor) != QDialog::Accepted || editor.Definition().empty()) return;
  state_.views[std::size_t(row)] = editor.Definition();
  FillViewList();
  // The refill dropped the current row, so the edited view is selected again.
  views_->setCurrentRow(row);
}

void LumoraWindow::ToggleLightMarkers() {
  TakeControls();
  if (state_.markerMode) {
    state_.markerMode = 0;
    markersButton_->setText("&List light markers");
    viewLabel_->setText("Camera Views");
    FillViewList();
    return;
  }
  // Without scenes there is nothing to search, and the list stays with the views.
  if (state_.scenes.empty()) return;
  // The selected scenes are searched; with none selected, all of them are.
  std::vector<int> rows = Selected(scenes_);
  if (rows.empty())
    for (int i = 0; i < int(state_.scenes.size()); ++i) rows.push_back(i);
  // Cleared once before the loop, because every scene adds to the same list.
  state_.markers.clear();
  for (int i : rows) {
    const std::string& scene = state_.scenes[std::size_t(i)];
    ListLightMarkers(QFileInfo(QString::fromStdString(scene)).isRelative() ? state_.workingFolder + "/" + scene : scene, state_.markers);
  }
  // Must be set before FillViewList, which decides by it whether to show markers or views.
  state_.markerMode = 1;
  markersButton_->setText("&List views");
  viewLabel_->setText(state_.markers.empty() ? "No Light Markers Found" : "Light Markers to Replace");
  FillViewList();
}

void LumoraWindow::ReplaceSelectedMarkers() {
  TakeControls();
  std::vector<std::string> scenes;
  for (int i : Selected(scenes_)) scenes.push_back(state_.scenes[std::size_t(i)]);
  // As with listing, no selected scene means that all scenes are meant.
  if (scenes.empty()) scenes = state_.scenes;
  for (int row : Selected(views_)) {
    if (row >= int(state_.markers.size())) continue;
    const QStringList chosen =
        chooseOpen("Select Light Data to Replace Marker...", "RADIANCE Scene Files (*.rad)", WorkingFolder(), false);
    // Cancel passes over this marker only; the next selected one is still asked for.
    if (chosen.isEmpty()) continue;
    state_.pictureSuffix = PictureSuffix(state_.radianceFolder);
    // Each marker becomes a run of its own, so several selected markers queue several runs.
    Start(PrepareReplmarks(state_, state_.markers[std::size_t(row)], S(chosen.front()), scenes));
  }
}

void LumoraWindow::CreateLight() {
  TakeControls();
  const QStringList chosen = chooseOpen("Select IES Data File...", "IES Lighting Data (*.ies)", WorkingFolder(), false);
  if (chosen.isEmpty()) return;
  Start(PrepareIes2rad(state_, S(chosen.front())));
}

// ---------------------------------------------------------------- rendering

bool LumoraWindow::Ready() {
  // The common gate before renders, sky tests and batches. It returns true only when the run may
  // be prepared, and has then settled the run name and the picture suffix.
  TakeControls();
  const int viewCount = views_->count();
  RenderReadiness r = CheckRenderReady(state_, viewCount);
  // Shows the name the check left in the state, so that box and run agree.
  name_->setText(QString::fromStdString(state_.runName));
  if (r.check == RenderCheck::kNoRad) {
    const auto answer =
        box(QMessageBox::Warning, "Lumora: Error", QString::fromStdString(r.message), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes);
    // Cancel stops the run, Yes opens the settings first, and No goes on without rad.
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) {
      SettingsDialog settings(this);
      settings.Load(state_);
      CentreControlOn(this, &settings);
      if (showDialog(settings) != QDialog::Accepted) return false;
      settings.Store(state_);
    }
    // Checked again because the settings may have supplied rad, and the scenes and views still
    // need to pass.
    r = CheckRenderReady(state_, viewCount);
    // Without rad the run says which program is missing.
    if (r.check == RenderCheck::kNoRad) r.check = RenderCheck::kReady;
  }
  switch (r.check) {
    case RenderCheck::kReady:
      // Learnt only now that the Radiance folder is final, and before the run is prepared from the
      // state.
      state_.pictureSuffix = PictureSuffix(state_.radianceFolder);
      return true;
    case RenderCheck::kNoScenes:
    case RenderCheck::kNoViews:
      // Missing scenes or views are something the user still has to add, so this is a notice;
      // other results are warnings.
      Inform("Lumora: Error", QString::fromStdString(r.message));
      return false;
    default:
      Warn("Lumora: Error", QString::fromStdString(r.message));
      return false;
  }
}

bool LumoraWindow::AskSkyIlluminance() {
  // Asks before every run that makes daylight factors, even when a value is known, and offers that
  // value in the box. KnownSkyIlluminance asks only when there is none.
  if (state_.postType != kDaylightFactor) return true;
  return TakeSkyIlluminance();
}

// The conversion page and the batch table make daylight factors with the
// sky illuminance the tool holds; when none was ever given (a new start, or
// a run file that stored 0) it is asked for first, since 179 / 0 lux would
// hand falsecolor an infinite multiplier.
bool LumoraWindow::KnownSkyIlluminance(bool daylightFactors) {
  // A stored 0 leads to the question, while 10000 lux passes without one. Work that makes no
  // daylight factors passes whatever the value is.
  if (!daylightFactors || state_.skyIlluminance >= 0.01f) return true;
  return TakeSkyIlluminance();
}

bool LumoraWindow::TakeSkyIlluminance() {
  const std::optional<QString> typed =
      input("Daylight Factor", "Enter horizontal illuminance of unobstructed sky (Lux):",
            QString::fromStdString(FormatInCLocale("%0.2f", double(state_.skyIlluminance))));
  // Cancelled: the value there is; too little light starts nothing either way.
  const std::string text = typed ? S(*typed) : FormatInCLocale("%f", double(state_.skyIlluminance));
  // Checks the text and passes the state along, so the following run uses the accepted value.
  if (!AcceptSkyIlluminance(state_, text)) {
    Warn("Lumora: Daylight Factor Error", kSkyTooLowMessage);
    return false;
  }
  return true;
}

// The single way into the run queue. Plans that could not be made end here with a box, quieter
// when the reason is only a notice, and give 0 like every other start that did not happen.
int LumoraWindow::Start(const Prepared& prepared) {
  if (!prepared.ok) {
    if (prepared.notice)
      Inform("Lumora: Error", QString::fromStdString(prepared.error));
    else
      Warn("Lumora: Error", QString::fromStdString(prepared.error));
    return 0;
  }
  return runs_.Queue(prepared.plan);
}

int LumoraWindow::RenderAll() {
  // The checks run from left to right, so the sky is asked for only once the run is otherwise
  // ready.
  if (!Ready() || !AskSkyIlluminance()) return 0;
  // An empty list of rows stands for all views, which is why RenderSelected must refuse an empty
  // selection itself.
  return Start(PrepareRender(state_, RenderMode::kFullRender, {}));
}

int LumoraWindow::RenderSelected() {
  if (!Ready()) return 0;
  const std::vector<int> chosen = Selected(views_);
  if (chosen.empty()) {
    Inform("Lumora: Error", "No views selected.");
    return 0;
  }
  // Asked after the selection test, so the user does not type a value for a run that cannot start.
  if (!AskSkyIlluminance()) return 0;
  return Start(PrepareRender(state_, RenderMode::kFullRender, chosen));
}

int LumoraWindow::RenderInteractive() {
  if (!Ready()) return 0;
  const std::vector<int> chosen = Selected(views_);
  // The menu entry is already off in this case, but the method can also be called directly.
  if (chosen.size() != 1) {
    Inform("Lumora: Error", "Select one view to render interactively.");
    return 0;
  }
  return Start(PrepareRender(state_, RenderMode::kInteractive, chosen));
}

int LumoraWindow::PostProcess() {
  if (!Ready() || !AskSkyIlluminance()) return 0;
  return Start(PrepareRender(state_, RenderMode::kPostProcess, {}));
}

int LumoraWindow::SkyIlluminance() {
  if (!Ready()) return 0;
  return Start(PrepareSkyTest(state_));
}

int LumoraWindow::GeneratePanorama() {
  // Makes its own checks instead of calling Ready, which also stops when there are no camera
  // views.
  TakeControls();
  PanoramaDialog dialog(this);
  dialog.Load(state_.panorama);
  CentreControlOn(this, &dialog);
  if (showDialog(dialog) != QDialog::Accepted) return 0;
  // Kept before the scene test, so the typed values are there again next time even if this run
  // stops.
  state_.panorama = dialog.Settings();
  if (state_.scenes.empty()) {
    Inform("Lumora: Error", "No scene files to render.");
    return 0;
  }
  // The name is brought into its final form and shown again: an empty one becomes "LUM", and
  // "a-bcd" becomes "a_b".
  state_.runName = RenderRunName(CleanRunName(state_.runName));
  name_->setText(QString::fromStdString(state_.runName));
  state_.pictureSuffix = PictureSuffix(state_.radianceFolder);
  return Start(PreparePanorama(state_));
}

void LumoraWindow::BatchRender() {
  TakeControls();
  // batch_ outlives the dialog, so a second opening starts from the table the first one left,
  // prepared again for the present scenes and run name.
  PrepareBatchTable(batch_, SceneGenskyLine(state_.scenes, state_.workingFolder),
                    RenderRunName(CleanRunName(state_.runName)));
  BatchDialog dialog(this);
  dialog.Load(batch_, RenderRunName(CleanRunName(state_.runName)));
  dialog.save = [this](const BatchTable& table) {
    const QString path = chooseSave("Save Batch Render File...", "Batch Render Files (*.brf)", WorkingFolder(), "brf");
    if (path.isEmpty()) return;
    std::string error;
    if (!WriteBrfFile(table, S(path), &error))
      Warn("Lumora: Error", "ERROR: Could not write '" + path + "':\n" + QString::fromStdString(error));
  };
  dialog.load = [this](BatchTable& table) {
    const QStringList chosen = chooseOpen("Load Batch Render File...", "Batch Render Files (*.brf)", WorkingFolder(), false);
    // Returning false tells the dialog to leave its grid alone, for a cancelled choice as for a
    // failed read.
    if (chosen.isEmpty()) return false;
    const BrfReadResult r = ReadBrfFile(table, S(chosen.front()));
    if (!r.ok) {
      Warn("Lumora: Error", "ERROR: Could not read '" + chosen.front() + "':\n" + QString::fromStdString(r.error) + ".");
      return false;
    }
    if (!r.warnings.empty()) {
      QString text = "The table '" + chosen.front() + "' was read, but:";
      for (const std::string& w : r.warnings) text += "\n- " + QString::fromStdString(w);
      Inform("Lumora: Load Batch", text);
    }
    return true;
  };
  dialog.run = [this](const BatchTable& table) { RunBatch(table); };
  CentreControlOn(this, &dialog);
  showDialog(dialog);
  // Taken however the dialog was closed: the batch table has no Cancel that would drop its edits.
  batch_ = dialog.Table();
}

int LumoraWindow::RunBatch(const BatchTable& table) {
  // Kept first, so the table is not lost when one of the checks below stops the run.
  batch_ = table;
  if (!Ready() || !KnownSkyIlluminance(state_.postType == kDaylightFactor)) return 0;
  // The scenes' own skies would add a second sky to every row's: they are
  // commented out, but only once the user agrees.
  int active = 0;
  std::vector<std::string> paths;
  for (const std::string& scene : state_.scenes) {
    const std::string path = QFileInfo(QString::fromStdString(scene)).isRelative() ? state_.workingFolder + "/" + scene : scene;
    // Only a positive count matters here; files without an active sky line are left out of the
    // list to change.
    const int n = CountActiveGensky(path);
    if (n > 0) {
      active += n;
      paths.push_back(path);
    }
  }
  if (active > 0) {
    const QString question =
        QString("The scene files hold %1 'gensky' sky line(s), which would add a second sky to each row's sky.\n\n"
                "Comment them out now ?  Each '!gensky' becomes '#gensky'; to reverse this you will have to change "
                "every #GENSKY back to !GENSKY by hand.\nNo starts nothing.")
            .arg(active);
    // No is the default because the answer changes the user's own scene files.
    if (box(QMessageBox::Question, "Lumora: GENSKY Removed...", question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
      return 0;
    for (const std::string& path : paths) {
      std::string error;
      // A negative result means the file could not be changed. The batch then does not start,
      // since its rows would get a second sky.
      if (CommentOutGensky(path, &error) < 0) {
        Warn("Lumora: Error", "ERROR: Could not change '" + QString::fromStdString(path) + "':\n" + QString::fromStdString(error));
        return 0;
      }
    }
  }
  return Start(PrepareBatchRun(state_, table));
}

int LumoraWindow::ViewDefaults() {
  // Also reached from the open advanced dialog, whose options are not in the state until its OK.
  TakeControls();
  if (state_.scenes.empty()) {
    Inform("Lumora: Error", "No scene files to render.");
    return 0;
  }
  state_.runName = RenderRunName(CleanRunName(state_.runName));
  return Start(PrepareDefaults(state_));
}

void LumoraWindow::AdvancedSettings() {
  TakeControls();
  AdvancedDialog dialog(this);
  dialog.Load(state_.renderOptions);
  dialog.showDefaults = [this] { ViewDefaults(); };
  CentreControlOn(this, &dialog);
  if (showDialog(dialog) != QDialog::Accepted) return;
  state_.renderOptions = dialog.Options();
  // The options switch themselves on when there are any and off when the list was emptied. Refresh
  // then shows this in the check box.
  state_.advanced = !state_.renderOptions.empty();
  Refresh();
}

void LumoraWindow::Settings() {
  TakeControls();
  SettingsDialog dialog(this);
  dialog.Load(state_);
  // What "Locate..." finds is kept at once: Cancel leaves it in place.
  connect(&dialog, &SettingsDialog::FolderLocated, this,
          [this](const QString& folder) { state_.radianceFolder = SettingsDialog::FolderSetting(folder); });
  connect(&dialog, &SettingsDialog::ViewerLocated, this,
          [this](const QString& program) { state_.imageViewer = program.trimmed().toStdString(); });
  CentreControlOn(this, &dialog);
  if (showDialog(dialog) != QDialog::Accepted) return;
  // The check boxes and hand-typed paths reach the state only here, after OK.
  dialog.Store(state_);
}

// ---------------------------------------------------------------- conversion page

void LumoraWindow::AddPictures(const QStringList& paths) {
  // Absolute paths keep the entries valid when a run file is later opened or saved in another
  // folder.
  for (const QString& p : paths) pictures_->addItem(QFileInfo(p).absoluteFilePath());
}

void LumoraWindow::RemoveSelectedPictures() {
  const std::vector<int> rows = Selected(pictures_);
  if (rows.empty()) return;
  if (box(QMessageBox::Question, "Lumora: Remove", "Remove selected files from list ?",
          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
    return;
  // Backwards, for the same reason as with the scenes: the rows still to go must keep their
  // numbers.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete pictures_->takeItem(*it);
}

int LumoraWindow::ConvertPictures() {
  TakeControls();
  // Asked before anything is collected, and only when this conversion makes daylight factors.
  if (!KnownSkyIlluminance(Conversion().type == kConvertDaylight)) return 0;
  state_.pictureSuffix = PictureSuffix(state_.radianceFolder);
  std::vector<std::string> pictures;
  for (int i = 0; i < pictures_->count(); ++i) pictures.push_back(S(pictures_->item(i)->text()));
  // The whole list and the selected rows both go along, together with the onlySelected switch in
  // the settings.
  return Start(PrepareConversion(state_, Conversion(), pictures, Selected(pictures_)));
}

int LumoraWindow::ViewPictures() {
  TakeControls();
  std::vector<std::string> pictures;
  for (int i = 0; i < pictures_->count(); ++i) pictures.push_back(S(pictures_->item(i)->text()));
  return Start(PrepareDisplay(state_, pictures, Selected(pictures_)));
}

// Opens one picture in a window of its own and returns it, or null after saying why it could not
// be shown. Until the picture is known to be good, the unique_ptr frees the viewer on every way
// out.
PictureViewer* LumoraWindow::ShowPicture(const QString& path) {
  auto viewer = std::make_unique<PictureViewer>();
  std::string error;
  bool shown = false, noMemory = false;
  // A picture the memory cannot hold is said so, like any other that
  // cannot be shown; the window and the pictures open stay.
  try {
    shown = viewer->Open(S(path), &error);
  } catch (const std::bad_alloc&) {
    noMemory = true;
  }
  // Decoded, but its screen copy found no memory.
  if (shown && viewer->Shown().isNull()) shown = false, noMemory = true;
  if (!shown) {
    // Frees what was decoded before the message opens, which matters most when memory was the
    // reason.
    viewer.reset();
    Warn("Lumora: Picture", noMemory ? "Cannot show '" + path +
                                           "': there is not enough memory for it. Close other pictures and try again."
                                     : QString::fromStdString(error));
    return nullptr;
  }
  PictureViewer* opened = viewer.release();
  // From here the viewer owns itself and is deleted when it closes. The pointer returned is
  // therefore valid only as long as its window is open.
  opened->setAttribute(Qt::WA_DeleteOnClose);
  // Takes a deleted viewer off the list, so that closeEvent and the destructor do not use a dead
  // pointer. Only the address is compared, since the viewer itself is already gone.
  connect(opened, &QObject::destroyed, this, [this, opened] {
    viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), opened), viewers_.end());
  });
  viewers_.push_back(opened);
  opened->show();
  return opened;
}

// ---------------------------------------------------------------- about and help

QStringList LumoraWindow::AboutCredits() {
  return {QString("#Lumora %1").arg(kProgramVersion),
          "Radiance run control",
          "",
          "It edits Radiance run files,",
          "renders their views,",
          "post-processes and converts",
          "the pictures and shows them.",
          "",
          "Every run is also written as",
          "a shell script in the run's folder,",
          "to read and run again by hand.",
          "",
          "#Radiance",
          "the lighting simulation and",
          "rendering system of Lawrence",
          "Berkeley National Laboratory",
          "",
          "#Orielux suite",
          "Orielux, Skyvane, Lumora,",
          "Heatlens and Geodex"};
}

namespace {

// The program's picture: a sun over a lit floor, its rays fanning down.
QImage LumoraSidePicture() {
  constexpr int side = ScrollingAboutBox::kSide;
  QImage out(side, side, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF sun(side * 0.5, side * 0.32);
  p.setPen(QPen(QColor(0xF0, 0xA0, 0x20), 3));
  // Twelve rays stand 30 degrees apart and run from radius 30 to 44, clear of the disc of radius
  // 24 drawn below. Since y grows downwards, k = 3 points straight down.
  for (int k = 0; k < 12; ++k) {
    const double a = k * 3.14159265358979 / 6.0;
    p.drawLine(sun + QPointF(30 * std::cos(a), 30 * std::sin(a)), sun + QPointF(44 * std::cos(a), 44 * std::sin(a)));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xC8, 0x30));
  p.drawEllipse(sun, 24, 24);
  QLinearGradient floor(0, side * 0.78, 0, side);
  floor.setColorAt(0, QColor(0x30, 0x50, 0x90));
  floor.setColorAt(1, QColor(0xC0, 0xD0, 0xF0));
  p.setBrush(floor);
  // The floor starts at 78 percent of the height and leaves a margin of 6 pixels at the left, the
  // right and the bottom.
  p.drawRect(QRectF(6, side * 0.78, side - 12, side * 0.22 - 6));
  return out;
}

}  // namespace

void LumoraWindow::ShowAbout() {
  ScrollingAboutBox box("About Lumora", LumoraSidePicture(), AboutCredits(), "Close About Box", this);
  // Points to a local object, so it is valid only while the box is shown and is cleared before the
  // box goes away.
  aboutBox_ = &box;
  box.ShowCentredOver(this);
  aboutBox_ = nullptr;
}

QString LumoraWindow::HelpPage() { return QString::fromStdString(SharedDataFolder()) + "/help/tools/lumora.htm"; }

bool LumoraWindow::ShowHelp() {
  const QString page = HelpPage();
  // The file is tested first, so a missing page is reported here instead of being handed to the
  // desktop.
  if (!QFileInfo(page).isFile() || !openDocument(S(page))) {
    Warn("Lumora", "ERROR: Couldn't open the help page '" + page + "'.");
    return false;
  }
  return true;
}

}  // namespace lumora
