#include "app/window/key_routing.h"

#include <QApplication>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <QMouseEvent>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/view_navigation.h"

namespace olx::app {

std::optional<CommandPair> FunctionKeyCommand(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
  switch (key) {
    case Qt::Key_F1: return CommandPair{cmd::kHelpTopics, 0};
    case Qt::Key_F2: return CommandPair{cmd::kRepeatLast, -1};
    case Qt::Key_F3: return CommandPair{ctrl ? cmd::kMeasure : cmd::kNodeMode, -1};
    case Qt::Key_F4:
      if (alt) return CommandPair{-1, 0};
      if (shift) return CommandPair{cmd::kShowAllZones, -1};
      if (ctrl) return CommandPair{cmd::kIsolateSelectedZones, -1};
      return CommandPair{cmd::kToggleZone, -1};  // not cmd::kIsolateCurrentZone, whose menu item shows F4
    case Qt::Key_F5: return CommandPair{cmd::kViewKind, 0};
    case Qt::Key_F6: return CommandPair{cmd::kViewKind, 1};
    case Qt::Key_F7: return CommandPair{cmd::kViewKind, 2};
    case Qt::Key_F8: return CommandPair{cmd::kViewKind, 3};
    case Qt::Key_F9: return CommandPair{cmd::kDisplayMode, ctrl ? 2 : 0};
    case Qt::Key_F10: return CommandPair{cmd::kDisplayMode, ctrl ? 4 : 1};
    case Qt::Key_F11: return CommandPair{cmd::kCommandEntry, 0};
    case Qt::Key_F12: return CommandPair{cmd::kPolarCoordinates, 0};
    default: return std::nullopt;
  }
}

std::optional<CommandPair> CtrlKeyCommand(int key, Qt::KeyboardModifiers mods, const KeyFacts& f) {
  if (!(mods & Qt::ControlModifier)) return std::nullopt;
  // Keypad keys never count as letters or digits.
  if (mods & Qt::KeypadModifier) return std::nullopt;
  const bool shift = mods & Qt::ShiftModifier;
  const bool entry = f.entryHasFocus || f.editModeEntryHasFocus;
  if (key >= Qt::Key_1 && key <= Qt::Key_5) return CommandPair{cmd::kStoreView, key - Qt::Key_1};
  // Qt reports Ctrl+Shift+1 as '!' etc. on some layouts.
  static const int shifted[5] = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent};
  for (int i = 0; i < 5; ++i)
    if (shift && key == shifted[i]) return CommandPair{cmd::kStoreView, i};
  auto pick = [&](CommandPair plain, CommandPair withShift) { return shift ? withShift : plain; };
  switch (key) {
    case Qt::Key_A:
      // In a text box Ctrl+A selects its text, not the model.
      if (entry) return CommandPair{cmd::kSelectByRule, -2};
      return std::nullopt;
    case Qt::Key_B: return CommandPair{cmd::kCopyViewPicture, -1};
    case Qt::Key_C:
      if (shift) return CommandPair{cmd::kMakeSelectedZoneCurrent, -1};
      if (entry) return CommandPair{cmd::kCopy, -1};
      return std::nullopt;
    case Qt::Key_D: return CommandPair{cmd::kQuickDuplicate, -1};
    case Qt::Key_E: return CommandPair{cmd::kExtendSelection, -1};
    case Qt::Key_F: return pick({cmd::kFitGridToModel, -1}, {cmd::kZoomToObjects, -1});
    case Qt::Key_G: return pick({cmd::kZoomToGrid, -1}, {cmd::kGridSettings, -1});
    case Qt::Key_H:
      if (shift) return CommandPair{cmd::kSelectedZonesFlag, 128};
      return std::nullopt;
    case Qt::Key_I: return pick({cmd::kSelectByRule, -3}, {cmd::kProjectInfo, -1});
    case Qt::Key_K: return pick({cmd::kLinkObjects, -1}, {cmd::kGroupObjects, -1});
    case Qt::Key_L: return pick({cmd::kFixLinks, -1}, {cmd::kSelectedZonesFlag, 32});
    case Qt::Key_M: return pick({cmd::kCopyViewVector, -1}, {cmd::kMoveToZone, -1});
    case Qt::Key_N: return CommandPair{cmd::kSelectByRule, -1};
    case Qt::Key_O: return pick({cmd::kOpen, -1}, {cmd::kSelectedZonesFlag, 16});
    case Qt::Key_P: return pick({cmd::kPrint, -1}, {cmd::kPreferences, -1});
    case Qt::Key_Q: return CommandPair{cmd::kCuttingPlane, -1};
    case Qt::Key_R: return CommandPair{cmd::kReverseNormals, -1};
    case Qt::Key_S: return pick({cmd::kSave, -1}, {cmd::kScheduleEditor, -1});
    case Qt::Key_T: return CommandPair{cmd::kNumericTransform, -1};
    case Qt::Key_U: return pick({cmd::kUnlinkObjects, -1}, {cmd::kUngroup, -1});
    case Qt::Key_V:
      if (entry) return CommandPair{cmd::kPaste, -1};
      return std::nullopt;
    case Qt::Key_W: return CommandPair{cmd::kTrimSelection, -1};
    case Qt::Key_X:
      if (entry) return CommandPair{cmd::kCut, -1};
      return std::nullopt;
    case Qt::Key_Y: return CommandPair{cmd::kRepeatLast, -1};
    case Qt::Key_Z:
      // A text box's own undo, except in the cursor boxes: the program
      // rewrites their text, and a transform just typed into them and
      // applied with Enter is what the user takes back.
      if (!entry && !f.cursorBoxHasFocus) return std::nullopt;
      if (shift) return CommandPair{cmd::kUndoViewChange, -1};
      if (f.undoAvailable) return CommandPair{cmd::kUndo, -1};
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<CommandPair> EntryKeyCommand(int key, Qt::KeyboardModifiers mods, const KeyFacts& f) {
  if (!f.entryHasFocus) return std::nullopt;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods & Qt::ControlModifier) return CommandPair{cmd::kZoneManagement, -1};
      if (mods & Qt::ShiftModifier) return CommandPair{cmd::kMaterialLibrary, -1};
      return std::nullopt;  // the entry box's own
    case Qt::Key_Delete: return CommandPair{cmd::kDelete, -1};
    case Qt::Key_Insert: return CommandPair{cmd::kInsertChildObject, -1};
    case Qt::Key_Space: return CommandPair{cmd::kSelectAdjacent, -1};
    default: return std::nullopt;
  }
}

namespace {

// The node step of the cascade: deselect the nodes, else leave node mode.
void NodeStep(EditingCursor& c) {
  if (c.SelectedNodes() > 0) c.DeselectNodes();
  else c.LeaveNodeMode();
}

}  // namespace

int CancelStep(EditingCursor& c, CancelStepHost& h) {
  int step = 4;
  if (h.contextHelp) {
    if (h.leaveContextHelp) h.leaveContextHelp();
    step = 1;
  } else if (c.Zooming()) {
    c.CancelZoom();
    step = 2;
  } else if (h.rayAnimationPlaying) {
    if (h.stopRayAnimation) h.stopRayAnimation();
    step = 3;
  } else {
    const int drag = c.DragState(), tool = c.ToolMode();
    if (!h.entryHasFocus && drag == 0) {
      if (h.focusEntry) h.focusEntry();
      c.EndTool();
    } else if (drag == 206) {
      if (c.NodeEditing()) NodeStep(c);
      else if (c.SelectedObjects() > 0) c.DeselectObjects();
    } else if (drag != 0 && drag != -200) {
      c.CancelAction();
    } else if (tool == 100 && c.NodeEditing()) {
      NodeStep(c);
    } else if (tool != 0 || drag != 0) {
      c.EndTool();
    } else if (c.NodeEditing()) {
      NodeStep(c);
    } else if (c.SelectedObjects() > 0) {
      c.DeselectObjects();
    }
  }
  if (h.focusEntry) h.focusEntry();
  c.Hover();
  if (c.ToolMode() <= 0 && h.resetPanels) h.resetPanels();
  return step;
}

void FollowMouse::Move(int x, int y, float snapRadius) {
  if (following_) {
    x_ = x;
    y_ = y;
    return;
  }
  // The position is stored again from the next move on.
  if (std::abs(x - x_) > 2.0f * snapRadius || std::abs(y - y_) > 2.0f * snapRadius) following_ = true;
}

const char* NavigationHint(Qt::MouseButton button, int viewKind) {
  if (button == Qt::MiddleButton) return "Pan view...";
  if (button != Qt::RightButton) return "";
  return viewKind == kPerspective
             ? "Rotate view - hold CTRL to pan, SHIFT to zoom, or SHIFT+CTRL to change perspective distance..."
             : "Pan view - Hold down SHIFT to zoom view...";
}

KeyRouter::KeyRouter(QWidget* window, CommandDispatcher& dispatcher, Draw3DClass* view)
    : QObject(window), window_(window), dispatcher_(dispatcher), view_(view) {
  // The window sees every key first, whichever of its controls has the
  // focus: the router watches the application's events for this window.
  QCoreApplication::instance()->installEventFilter(this);
}

bool KeyRouter::MenuHasKeys(const QWidget* watched) const {
  if (QApplication::activePopupWidget()) return true;
  const QWidget* focus = QApplication::focusWidget();
  return watched->inherits("QMenuBar") || watched->inherits("QMenu") || (focus && focus->inherits("QMenuBar"));
}

bool KeyRouter::EditHasFocus() const {
  const QWidget* f = QApplication::focusWidget();
  return f && (f->inherits("QLineEdit") || f->inherits("QAbstractSpinBox") || f->inherits("QTextEdit") ||
               f->inherits("QPlainTextEdit") || f->inherits("QComboBox"));
}

bool KeyRouter::RouteKey(int key, Qt::KeyboardModifiers mods) {
  // Without the command entry box, the canvas counts as it when no edit has
  // the focus.
  facts_.entryHasFocus = cancel_.entryHasFocus = entryFocus ? entryFocus() : !EditHasFocus();
  const QWidget* focus = QApplication::focusWidget();
  const QString focusName = focus ? focus->objectName() : QString();
  facts_.cursorBoxHasFocus = focusName == "EditX" || focusName == "EditY" || focusName == "EditZ";
  facts_.editModeEntryHasFocus = !facts_.entryHasFocus && focusName == "HiddenText";
  if (key == Qt::Key_Escape) {
    if (contextHelpOn) cancel_.contextHelp = contextHelpOn();
    if (rayAnimationOn) cancel_.rayAnimationPlaying = rayAnimationOn();
    CancelStep(*cursor_, cancel_);
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (!(mods & Qt::ControlModifier)) return false;  // focus moves on
    // Ctrl+Tab: the first visible tool window to the front, else the next
    // side-panel page (Shift: the one before).
    if (raiseToolWindow && raiseToolWindow()) return true;
    if (stepPanelPage) stepPanelPage((mods & Qt::ShiftModifier) || key == Qt::Key_Backtab);
    return true;
  }
  if (key == Qt::Key_Shift || key == Qt::Key_Control) {
    if (key == Qt::Key_Shift && annualLoop) annualLoop(true);
    // The cursor shape follows the modifier at once (not consumed).
    const bool idle = key == Qt::Key_Shift ? cursor_->DragState() <= 0
                                           : cursor_->DragState() <= 0 && cursor_->ToolMode() <= 0;
    if (idle) cursor_->Hover();
    return false;
  }
  if (auto p = FunctionKeyCommand(key, mods)) {
    if (p->command < 0) {
      if (closeWindow) closeWindow();
    } else {
      dispatcher_.DoCommand(p->command, p->argument);
    }
    return true;
  }
  // End, Home, arrows, plus and minus move the view while the entry box
  // has the focus (an edit box keeps them otherwise).
  const int vk = VirtualKeyFromQt(key, mods & Qt::KeypadModifier);
  if (vk != 0 && facts_.entryHasFocus && view_) {
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    if (arrow && !(mods & Qt::ControlModifier) && leaveSunView) leaveSunView();
    if (storeView) storeView();
    if (view_->KeyNavigation(vk)) {
      // The view was redrawn in full by the navigation; it is only shown.
      if (viewShown) viewShown();
      return true;
    }
    return false;
  }
  // Keys 1 to 5 recall the stored views when no edit takes them (the
  // command entry box, when there is one, reads them as its shortcuts).
  if (!entryFocus && facts_.entryHasFocus && key >= Qt::Key_1 && key <= Qt::Key_5 &&
      !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    dispatcher_.DoCommand(cmd::kRecallView, key - Qt::Key_1);
    return true;
  }
  if (auto p = CtrlKeyCommand(key, mods, facts_)) {
    dispatcher_.DoCommand(p->command, p->argument);
    return true;
  }
  if (auto p = EntryKeyCommand(key, mods, facts_)) {
    dispatcher_.DoCommand(p->command, p->argument);
    return true;
  }
  return false;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == window_ && (key == Qt::Key_Shift || key == Qt::Key_Control)) {
      if (annualLoop) annualLoop(false);
      if (cursor_->DragState() <= 0) cursor_->Hover();
    }
    return QObject::eventFilter(watched, event);
  }
  if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != window_) return QObject::eventFilter(watched, event);
  // An open menu, or the menu bar stepped through with the keys, keeps its
  // keys: the arrows move between its items and menus, not the view.
  if (MenuHasKeys(w)) return QObject::eventFilter(watched, event);
  auto* e = static_cast<QKeyEvent*>(event);
  const bool altLetter = (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && e->key() >= Qt::Key_A &&
                         e->key() <= Qt::Key_Z;
  if (altLetter && menuMnemonic && menuMnemonic(e->key(), false)) {
    // Taken from the shortcuts (a panel's control may share the letter) and
    // opened as the key press.
    if (t == QEvent::ShortcutOverride) {
      e->accept();
      return false;
    }
    menuMnemonic(e->key(), true);
    return true;
  }
  if (t == QEvent::ShortcutOverride) {
    // Function keys and Esc are the window's before any menu shortcut: the
    // override keeps the menus from taking them, and the key press follows.
    const bool ours = e->key() == Qt::Key_Escape || (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12);
    if (ours) e->accept();
    return false;
  }
  if (RouteKey(e->key(), e->modifiers())) return true;
  return QObject::eventFilter(watched, event);
}

CanvasHints::CanvasHints(QObject* canvas, Draw3DClass& view, std::function<void(const char*)> detail)
    : QObject(canvas), view_(view), detail_(std::move(detail)) {
  canvas->installEventFilter(this);
}

bool CanvasHints::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    if (QWidget* taker = wheelTaker ? wheelTaker() : nullptr) {
      taker->setFocus();
      auto* e = static_cast<QWheelEvent*>(event);
      QWheelEvent moved(QPointF(taker->width() / 2, taker->height() / 2), e->globalPosition(), e->pixelDelta(),
                        e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted());
      QApplication::sendEvent(taker, &moved);
      return true;
    }
    bool zooms = true;
    if (wheelZooms) {
      zooms = wheelZooms();
    } else if (const QWidget* f = QApplication::focusWidget()) {
      zooms = !(f->inherits("QLineEdit") || f->inherits("QAbstractSpinBox") || f->inherits("QTextEdit"));
    }
    if (!zooms) return true;  // swallowed: the focused edit keeps its value
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* e = static_cast<QMouseEvent*>(event);
    const char* hint = NavigationHint(e->button(), view_.view.kind);
    if (e->button() == Qt::LeftButton && leftPressHint) {
      const char* left = leftPressHint();
      hint = left ? left : "";
    }
    if (hint[0] && detail_) {
      detail_(hint);
      hinted_ = true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && hinted_) {
    hinted_ = false;
    if (detail_) detail_("");
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace olx::app
