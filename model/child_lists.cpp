/*
 * Groups child indices by parent with a counting sort, and ties the result's life to nested scopes
 * through the model's depth counter.
 */
#include "model/child_lists.h"

#include "model/model3d.h"

void ChildLists::Build(const Model3DClass& m) {
  const int n = m.objects.Count();
  start_.assign(std::size_t(n) + 1, 0);
  auto parentOf = [&](int c) {
    const ObjectData& o = m.objects[c];
    return (o.flags & kObjLinkedChild) && o.link != c && m.IsValidObject(o.link) ? o.link : -1;
  };
  for (int c = 0; c < n; ++c)
    if (const int p = parentOf(c); p >= 0) ++start_[std::size_t(p) + 1];
  // Turns counts into start offsets: with 2 children for object 0 and 1 for object 1, start_
  // begins 0, 2, 1 and becomes 0, 2, 3.
  for (int p = 0; p < n; ++p) start_[std::size_t(p) + 1] += start_[std::size_t(p)];
  children_.assign(std::size_t(start_[std::size_t(n)]), -1);
  std::vector<int> next(start_.begin(), start_.end() - 1);
  for (int c = 0; c < n; ++c)
    if (const int p = parentOf(c); p >= 0) children_[std::size_t(next[std::size_t(p)]++)] = c;
}

ChildListScope::ChildListScope(const Model3DClass& model) : model_(model) {
  if (!model_.useChildLists) return;
  // The depth rises in nested scopes too, to match the destructor, which drops the lists when it
  // returns to 0.
  if (model_.childListDepth_++ == 0 || model_.FreshChildLists() == nullptr) {
    model_.childLists_.Build(model_);
    model_.childListsStale_ = false;
  }
}

ChildListScope::~ChildListScope() {
  if (!model_.useChildLists) return;
  if (--model_.childListDepth_ == 0) model_.childLists_ = ChildLists{};
}
