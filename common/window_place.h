#pragma once
// Window places kept as settings text "left top width height" (pixels), and
// the rules that put a window back where it was without losing it off-screen.
// Qt-free of widgets: the rectangles are worked out here and applied by
// common/widgets/window_place_widget.h.
#include <QRect>
#include <QSize>
#include <Qt>
#include <string>
#include <vector>

// "%d %d %d %d" of left, top, width and height.
std::string FormatWindowPlace(const QRect& rect);
// The largest distance or size in pixels a place may hold: far beyond any
// desktop, and small enough that sums of a place's numbers (a right edge, a
// frame added) never overflow an int.
inline constexpr int kWindowPlaceLimit = 1 << 24;
// A number of a place held to +-kWindowPlaceLimit.
int ClampPlaceNumber(long long value);
// Reads up to four integers, each held to +-kWindowPlaceLimit (a settings
// file may hold anything); the count read (a complete place has 4).
int ParseWindowPlace(const char* text, int values[4]);

// The control's rectangle moved so that it is centred over the reference:
// each half-difference truncated toward zero, then clamped to 0 or more.
QRect CentreControlOn(const QRect& reference, const QRect& control);

// The place moved and shrunk so that it lies wholly on one of the screens'
// available areas: the screen it overlaps most (else the one nearest its
// centre, else the first). A place too big for that screen gets the
// screen's size; a width or height below 1 becomes 1. Without screens the
// place is returned as it is.
QRect FitPlaceOnScreens(const QRect& place, const std::vector<QRect>& screens);

// Where a program's main window opens when no place is stored (a first
// start): its designed size grown to `share` of the available area in each
// direction, never beyond the area, centred on it. A designed width or height
// below 1 counts as 1.
QRect FirstStartPlace(const QSize& designed, const QRect& available, double share);
// The share of the screen a main window takes on a first start.
inline constexpr double kFirstStartShare = 0.8;

// What restoring a place needs to know about the window and the desktop.
struct WindowPlaceContext {
  QSize currentSize;          // the window's own size, kept for a width or height of 1 or less
  QRect currentGeometry;      // its current frame place, used when it is centred
  bool hasMainWindow = false;
  QRect mainWindow;           // the application's main window, for centring
  QRect screen;               // the screen the window goes on
  // The available areas of every screen; the place found is fitted wholly
  // onto one of them (common/widgets fills them in for every window).
  std::vector<QRect> screens;
};

// Where a window goes for a stored text: width or height of 1 or less keep
// the window's own; a negative left or top centres it over the main window
// (keeping its size) or, without one, puts it 10 pixels in from the screen's
// corner; a left or top beyond the screen comes back to 10 pixels inside
// its right or bottom edge. A text with fewer than four integers is replaced
// by the default text; when that too is incomplete the window is centred.
// Last the place is fitted onto the screens (FitPlaceOnScreens), so no stored
// size or position can put a window off every screen or make it huge.
QRect ResolveWindowPlace(const char* storedText, const char* defaultText, const WindowPlaceContext& ctx);

// Reads the stored place (value name under SettingsKey) and resolves it.
// Holding Ctrl (modifiers at start-up) skips the stored place and uses the
// default text, so a window lost on a detached screen can be recovered.
QRect ReadWindowPlacement(const char* valueName, const char* defaultText, const WindowPlaceContext& ctx,
                          Qt::KeyboardModifiers modifiers);

// Writes the place when the window is in its normal state: 1 when written;
// a minimised or maximised window writes nothing and gives 0.
int WriteWindowPlacement(const char* valueName, const QRect& frame, bool normalState);
