#pragma once
// The Export Manager page's eight targets (caption, hint, commands, link
// and description) and its layout rule: the details box opens under the
// clicked target and pushes the targets below it down; a second click on
// the same target closes it. Also the enabling rules of the tag pop-up and
// the zone items of the Model menu.
#include <string>

struct ExportTarget {
  const char* caption;
  const char* hint;
  int exportCommand;  // the file command is one lower
  const char* linkCaption;
  const char* address;
  const char* description;
};

inline constexpr int kExportTargetCount = 8;
extern const ExportTarget kExportTargets[kExportTargetCount];

// The page's layout state: which target owns the details box (-1 none)
// and the commands its two buttons run (-1 while closed).
struct ExportManagerState {
  int openTarget = -1;
  int exportCommand = -1;
  int fileCommand = -1;
};

struct ExportLayout {
  int buttonTop[kExportTargetCount] = {};
  bool boxVisible = false;
  int boxTop = 0;
  int height = 0;  // the whole column's height
};

// A click on target t (the sender's tag): toggles the box there or moves
// it there. A tag outside 0..7 changes nothing but the layout.
void ClickExportTarget(ExportManagerState& state, int target);
// The top of every button and of the box for the given heights; the box
// overlaps the bottom of its button by 4 pixels.
ExportLayout LayOutExportPage(const ExportManagerState& state, int buttonHeight, int boxHeight);

// The zone items of the Model menu: "Make Selected Zone &Current" needs the
// selection to lie in one zone, the others any selection; context-help
// mode enables all.
bool ModelZoneItemEnabled(bool makeCurrentItem, int selectedObjects, int selectionZone, bool contextHelp);
