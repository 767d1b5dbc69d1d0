#pragma once
// Each object's linked children, by parent, in object order. The links live
// in the children's records (flag kObjLinkedChild and `link`), so finding the
// children of one parent means a walk over every object; a pass that asks it
// of every parent (a geometry update, the link update, a transform of a large
// selection, the shadow display) would cost the square of the model's size.
// A ChildListScope lists the children of every parent once, in one pass, for
// the length of such a pass; the model keeps the lists right through the
// edits made meanwhile (a link or an object added, moved or removed marks
// them stale, and the model walks its objects again until the next scope).
#include <cstddef>
#include <span>
#include <vector>

class Model3DClass;

class ChildLists {
 public:
  // Lists the linked children of every object of the model.
  void Build(const Model3DClass& model);
  // The children listed for `parent` in object order (empty for an object
  // without children or outside the table).
  std::span<const int> Of(int parent) const {
    if (parent < 0 || std::size_t(parent) + 1 >= start_.size()) return {};
    return {children_.data() + start_[std::size_t(parent)],
            std::size_t(start_[std::size_t(parent) + 1] - start_[std::size_t(parent)])};
  }
  // The number of objects the lists were built for.
  int ObjectCount() const { return start_.empty() ? 0 : int(start_.size()) - 1; }

 private:
  std::vector<int> start_;     // children of object p: children_[start_[p] .. start_[p + 1])
  std::vector<int> children_;  // all children, grouped by parent
};

// While one lives, the model's child walks use the lists (nested scopes share
// the outermost one's lists, brought up to date when they went stale).
class ChildListScope {
 public:
  explicit ChildListScope(const Model3DClass& model);
  ~ChildListScope();
  ChildListScope(const ChildListScope&) = delete;
  ChildListScope& operator=(const ChildListScope&) = delete;

 private:
  const Model3DClass& model_;
};
