#pragma once
// The recent-files sub-menu: ten actions whose captions and states follow
// the list (see UpdateRecentFilesMenu in common/recent_files.h). Each
// action's data is the index of its entry.
#include "common/recent_files.h"

class QMenu;

// Makes the ten actions when the menu has fewer, then applies the list.
void UpdateRecentFilesMenu(const RecentFileList& list, QMenu* menu);
