#pragma once
// Window places of widgets: the glue between a QWidget and the stored
// "left top width height" text of common/window_place.h.
#include <QRect>
#include <Qt>
#include <vector>

#include "common/window_place.h"

class QWidget;
struct SettingKey;

// The window that others are centred over when their place says so
// (the main window sets itself at start-up).
void SetPlacementMainWindow(QWidget* mainWindow);

// The place a window stores: its frame's top left with its client
// size, which is what ApplyWindowPlace takes back. Not geometry(): its top
// left is the client's, below the title bar, and a window stored so comes
// back that much lower at every start.
QRect StoredPlaceOf(const QWidget* window);
// Writes the window's place when it is neither minimised nor maximised:
// 1 when written.
int SaveWindowPlacement(const char* valueName, QWidget* window);
// Places the window from the stored text (or the default, e.g.
// "-1 -1 450 350" for centred); with Ctrl in modifiers the stored place is
// skipped. Returns 1.
int RestoreWindowPlacement(const char* valueName, QWidget* window, const char* defaultText,
                           Qt::KeyboardModifiers modifiers);
// A program's main window at start, from its stored place and state. The
// place as RestoreWindowPlacement takes it; when none is stored (a first
// start: no value, or fewer than four numbers) or Ctrl is held, the window
// opens at FirstStartPlace of the default text's size on the primary screen.
// A window left maximised (`maximised` stored non-zero) is maximised again,
// its stored place kept for when it is restored; Ctrl opens it normal.
int RestoreMainWindowPlace(const SettingKey& place, const SettingKey& maximised, QWidget* window,
                           const char* defaultText, Qt::KeyboardModifiers modifiers,
                           double share = kFirstStartShare);
// What RestoreMainWindowPlace takes back: the place (only in the normal state,
// as SaveWindowPlacement) and whether the window is maximised (a minimised
// window counts as what it was before). 1 when the place was written.
int SaveMainWindowPlace(const SettingKey& place, const SettingKey& maximised, QWidget* window);
// Whether the window is maximised, or was when it was minimised.
bool LeftMaximised(const QWidget* window);

// The available areas of every screen (without task bars and docks).
std::vector<QRect> AvailableScreenAreas();
// Moves and sizes the window to the place, fitted wholly onto a screen
// first (FitPlaceOnScreens): every program applies places through here.
void ApplyWindowPlace(QWidget* window, const QRect& place);
// Whether a place applied to the window still waits for the window manager's
// frame (the frame is then put again where it was meant to stand).
bool WindowPlacePending(const QWidget* window);
// Moves the window's top left corner there, keeping it wholly on a screen;
// a maximised window is made normal first.
void MoveWindowOnScreen(QWidget* window, int left, int top);

// Centres the control over the reference's bounds (same coordinate space).
void CentreControlOn(QWidget* reference, QWidget* control);
