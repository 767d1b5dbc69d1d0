#pragma once
// A side-panel page inside a scroll area scrolls when its background is
// dragged with the left button (the controls on it keep their own presses).
class QScrollArea;

void EnableDragScroll(QScrollArea* area);
