/*
 * Keeps one program-wide dialog owner that nested scopes replace and then restore, so they must
 * end in reverse order.
 */
#include "common/widgets/dialog_owner.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& NamedOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

}  // namespace

QWidget* DialogOwner(QWidget* fallback) {
  // Reads as null once the named widget has been destroyed, which selects the fallback.
  QWidget* owner = NamedOwner();
  return owner && owner->isVisible() ? owner : fallback;
}

ScopedDialogOwner::ScopedDialogOwner(QWidget* owner) : previous_(NamedOwner()) { NamedOwner() = owner; }

ScopedDialogOwner::~ScopedDialogOwner() { NamedOwner() = previous_; }
