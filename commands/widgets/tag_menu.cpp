/*
 * Builds one menu of tag commands that several buttons can share. PopupFor records the button's
 * tag bits, opening the menu enables its items by the selection count, and a chosen item passes
 * its command and those bits to run_.
 */
#include "commands/widgets/tag_menu.h"

#include <QAbstractButton>

#include "commands/command_ids.h"
#include "commands/tag_items.h"

namespace cmd = olx::app::cmd;

TagMenu::TagMenu(std::function<int(int, int)> run, std::function<int()> selectedCount, QWidget* parent)
    : QMenu(parent), run_(std::move(run)), selected_(std::move(selectedCount)) {
  setObjectName("PopupMenuTag");
  struct Item {
    const char* caption;
    int command;
  };
  static const Item kItems[] = {
      {"&Tag Selected Objects", cmd::kTagSelected},    {"&Add Tag to Selection", cmd::kAddTag},
      {"&Remove Tag from Selection", cmd::kRemoveTag}, {"&Select All Tagged Objects", cmd::kSelectTagged},
      {"&Clear Tag", cmd::kClearTag},
  };
  for (const Item& item : kItems) {
    const int command = item.command;
    // bits_ is read when the item is chosen, not when the menu is built.
    QAction* a = addAction(item.caption, this, [this, command] {
      if (run_) run_(command, bits_);
    });
    a->setData(command);
  }
  connect(this, &QMenu::aboutToShow, this, [this] {
    const int selected = selected_ ? selected_() : 0;
    for (QAction* a : actions()) a->setEnabled(TagItemEnabled(a->data().toInt(), selected));
  });
}

void TagMenu::PopupFor(QAbstractButton* button, int tagBits) {
  // Set before popup(), which returns without waiting for a choice.
  bits_ = tagBits;
  popup(button->mapToGlobal(QPoint(0, button->height())));
  button->setDown(false);
}
