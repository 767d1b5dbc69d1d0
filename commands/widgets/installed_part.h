#pragma once
// A subsystem's parts as one installation entry leaves them in a window:
// the window keeps them in its list, lets them refresh what they show, and
// takes them down, in the reverse order, when it goes (after the commands
// that call them).
namespace olx::app {

class InstalledPart {
 public:
  virtual ~InstalledPart() = default;
  // The part's side-panel pages and panels written anew from the model and
  // its settings (after a model is loaded, the preferences change or a
  // calculation ends).
  virtual void RefreshPages() {}
  // The part's buttons that follow the number of selected objects.
  virtual void FollowSelection(int selected) { (void)selected; }
};

}  // namespace olx::app
