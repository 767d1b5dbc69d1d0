#pragma once
// A side-panel page inside a scroll area scrolls when its background is
// dragged with the left button (the controls on it keep their own presses).
class QScrollArea;

void EnableDragScroll(QScrollArea* area);

// The wheel over the side panel's pages scrolls them: a list or number box
// inside `pages` takes the wheel only while it has the keyboard focus (the
// wheel over a box the user has not clicked into changed its value). Call it
// again after adding a page.
class QWidget;
void KeepWheelForFocusedFields(QWidget* pages);
