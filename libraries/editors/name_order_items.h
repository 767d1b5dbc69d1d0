#pragma once
// List and tree entries that sort by their name as a reader does: ignoring
// the letters' case (names from element blocks, material text lines and
// typed schedule names keep theirs), names equal but for case by case.
#include <QListWidgetItem>
#include <QString>
#include <QTreeWidgetItem>

inline bool NameOrderLess(const QString& a, const QString& b) {
  const int order = a.compare(b, Qt::CaseInsensitive);
  return order != 0 ? order < 0 : a < b;
}

class NameListItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override { return NameOrderLess(text(), other.text()); }
};

class NameTreeItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override { return NameOrderLess(text(0), other.text(0)); }
};
