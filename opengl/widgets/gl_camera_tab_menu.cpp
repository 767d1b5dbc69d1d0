// The camera tabs' own menu (a right click on the tabs) and the camera
// commands it shares with the view menu: store, reset, edit the camera's
// element, delete the camera, select it in the model, refresh the tabs.
#include <QAction>
#include <QMenu>
#include <QTabBar>

#include <string>

#include "model/model_interface.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "opengl/widgets/opengl_window.h"

// Builds the menu once. The items whose caption, state or visibility depends on the tab are kept
// in members, so that PrepareTabMenu can adjust them just before each popup.
void OpenGLWindow::BuildTabMenu() {
  tabMenu_ = new QMenu(this);
  tabMenu_->setObjectName("PopupMenuTabs");
  tabMenu_->addAction("&Create New Camera...", this, [this] { StoreCameraView(-1, false); });
  tabUpdateItem_ = tabMenu_->addAction("&Update Camera Changes", this, [this] { UpdateCamera(); });
  tabMenu_->addAction("&Reset Camera View", this, [this] { ResetCamera(); });
  tabSeparator_ = tabMenu_->addSeparator();
  tabSelectItem_ = tabMenu_->addAction("&Select Camera In Model", this, [this] { SelectCamera(); });
  tabEditItem_ = tabMenu_->addAction("&Edit...", this, [this] { EditCamera(); });
  tabDeleteItem_ = tabMenu_->addAction("&Delete...", this, [this] { DeleteCamera(); });
  tabMenu_->addSeparator();
  tabMenu_->addAction("Refresh &Tabs", this, [this] {
    // The shown camera's object is read before RefreshCameraTabs, because the rebuild can leave
    // another tab current. An object that was there before and tab 0 now mean that the shown
    // camera is gone.
    const int object = CameraTabObject(tabs_->currentIndex());
    RefreshCameraTabs();
    // The shown camera went: back to the model's own view.
    if (object >= 0 && tabs_->currentIndex() == 0 && storedModelView_.viewMode >= 0) {
      ShowStatus(1, " Switching to default view...");
      const GLViewRecord goal = storedModelView_;
      MoveToView(goal);
      // Ends exactly on the stored record, wherever the move's last step left the view.
      gl_.view = goal;
      ShowStatus(0, "");
      gl_.Redraw(1);
      UpdateSettingsControls();
    }
  });
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabs_, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
    PrepareTabMenu(tabs_->tabAt(at));
    tabMenu_->popup(tabs_->mapToGlobal(at));
  });
}

// Picks the tab that the menu's commands act on: the camera tab under the mouse, else the shown
// camera tab, else 0. With four tabs and tab 3 shown, a click on tab 2 gives 2, while a click on
// tab 0 or beside the tabs (tabAt gives -1) gives 3.
void OpenGLWindow::PrepareTabMenu(int tabUnderMouse) {
  const int count = tabs_->count(), current = tabs_->currentIndex();
  int context = 0;
  if (tabUnderMouse >= 1 && tabUnderMouse < count) context = tabUnderMouse;
  else if (current >= 1 && current < count) context = current;
  menuTab_ = context;
  contextTab_ = context;
  const std::string text = tabs_->tabText(context).toStdString();
  // The name ends before " [". Without that mark find gives npos and substr keeps the whole text.
  const std::string name = text.substr(0, text.find(" ["));
  tabDeleteItem_->setText(QString::fromStdString("&Delete Camera '" + text + "'..."));
  tabEditItem_->setText(QString::fromStdString("&Edit Element '" + name + "'..."));
  tabUpdateItem_->setEnabled(cameraModified_);
  // Updating concerns the shown camera, so this item follows the current tab and not the one the
  // menu was opened on.
  tabUpdateItem_->setVisible(current >= 1);
  const bool camera = context >= 1;
  for (QAction* a : {tabSelectItem_, tabEditItem_, tabDeleteItem_, tabSeparator_}) a->setVisible(camera);
}

// Works on the tab that PrepareTabMenu left in menuTab_. Unsaved changes raise the question just
// for the shown camera; Cancel ends here, and No goes on without storing.
void OpenGLWindow::EditCamera() {
  const int tab = menuTab_;
  const int object = CameraTabObject(tab);
  Model3DClass& m = *host_.model;
  if (tab < 1 || !m.IsValidObject(object)) return;
  if (tab == tabs_->currentIndex() && cameraModified_ && host_.messages) {
    const int answer = host_.messages->ShowMessageDialog(
        "You have made changes to this camera view.\nSave changes before editing ?", MessageSink::kButtonsYesNoCancel,
        MessageSink::kIconQuestion);
    if (answer == MessageSink::kResultCancel) return;
    if (answer == MessageSink::kResultYes) StoreCameraView(object, true);
  }
  // Set before the editor is called, as RefreshEditedCamera takes the tab from here.
  editedTab_ = tab;
  if (host_.editElement) {
    host_.editElement(m.objects[object].material);
    RefreshEditedCamera();
  }
}

// Brings tabs and view up to date after an edit. It clears editedTab_ at once, so a second call
// without a new edit does nothing.
void OpenGLWindow::RefreshEditedCamera() {
  const int tab = editedTab_;
  editedTab_ = 0;
  if (tab < 1) return;
  const int current = tabs_->currentIndex();
  const int guard = busyGuard_;
  busyGuard_ = 1;
  RebuildCameraTabs();
  {
    const QSignalBlocker block(tabs_);
    // The rebuild can leave fewer tabs than before; an index past the end falls back to tab 0.
    tabs_->setCurrentIndex(current < tabs_->count() ? current : 0);
    shownTab_ = tabs_->currentIndex();
  }
  busyGuard_ = guard;
  if (tabs_->currentIndex() == tab && CameraTabObject(tab) >= 0) {
    ApplyCameraObject(CameraTabObject(tab), true);
    gl_.Redraw(1);
  }
  contextTab_ = 0;
  UpdateSettingsControls();
}

// Deletes the camera of menuTab_ after a question. Without a message sink nobody can agree, so
// nothing is deleted.
void OpenGLWindow::DeleteCamera() {
  const int tab = menuTab_;
  const int object = CameraTabObject(tab);
  Model3DClass& m = *host_.model;
  if (tab < 1 || !m.IsValidObject(object)) return;
  const std::string question = "Deleting camera object #" + std::to_string(object) + " [" +
                               tabs_->tabText(tab).toStdString() + "].\n\nAre you sure ?";
  if (!host_.messages || host_.messages->ShowMessageDialog(question, MessageSink::kButtonsOkCancel,
                                                           MessageSink::kIconQuestion) != MessageSink::kResultOk)
    return;
  const int current = tabs_->currentIndex();
  const bool shown = current == tab;
  // The host's route needs both hooks, as its deletion works on the selection; otherwise the
  // object is deleted directly.
  if (host_.selectObject && host_.deleteSelection) {
    host_.selectObject(object);
    host_.deleteSelection();
  } else {
    m.DeleteObject(object);
  }
  const int guard = busyGuard_;
  busyGuard_ = 1;
  RebuildCameraTabs();
  // Tabs behind the deleted one move down by one. Deleting tab 2 turns current 3 into 2 and
  // current 2 into 1, while current 1 stays.
  int now = current >= tab ? current - 1 : current;
  if (now < 0 || now >= tabs_->count()) now = 0;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(now);
    shownTab_ = now;
  }
  tabs_->repaint();
  busyGuard_ = guard;
  // The view moves just when the deleted camera was the shown one.
  if (shown) {
    ShowStatus(1, " Reverting to alternate view...");
    if (CameraTabObject(now) >= 0) {
      ApplyCameraObject(CameraTabObject(now), false);
    } else if (storedModelView_.viewMode >= 0) {
      // Tab 0 takes the model's own view back.
      const GLViewRecord goal = storedModelView_;
      MoveToView(goal);
      gl_.view = goal;
    }
    SetCameraModified(0);
    ShowStatus(0, "");
    gl_.Redraw(1);
  }
  if (host_.modelChanged) host_.modelChanged(0);
}

void OpenGLWindow::SelectCamera() {
  const int object = CameraTabObject(menuTab_);
  Model3DClass& m = *host_.model;
  if (menuTab_ < 1 || !m.IsValidObject(object)) return;
  if (host_.selectObject) {
    host_.selectObject(object);
  } else {
    // Without the host's hook the other selections are cleared first, so that the camera alone
    // stays selected.
    for (int i = 0; i < m.GetObjectCount(); ++i)
      if (m.GetObjectSelection(i)) m.SetObjectSelection(i, 0);
    m.SetObjectSelection(object, 1);
    m.currentObject = object;
  }
  if (host_.modelChanged) host_.modelChanged(0);
}
