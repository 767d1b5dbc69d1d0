#pragma once
// Which items of the tag pop-up can run.

// "&Tag Selected Objects", "&Add Tag to Selection" and "&Remove Tag from
// Selection" need a selection; "&Select All Tagged Objects" and "&Clear
// Tag" are always there.
bool TagItemEnabled(int command, int selectedObjects);
