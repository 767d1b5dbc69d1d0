#pragma once
// The overshadowing window in the main program: "&Sun-Path Diagram..."
// (command 9028) shows the non-modal window (built on first use, centred
// over the main window the first time), which follows the sun, the
// selection and loaded models; and the surface subdivision dialog of
// "&Sensor Points..." and "&Rectangular Tiles..." (5032, 5033), which keeps
// the tile settings; the colour-scale choice (9070) and its form with a
// value range (9071) that the window's "C&ustomise Scale..." offers.
#include <QPointer>

#include <functional>

struct SunPathDiagram;

class OvershadowingWindow;
class QWidget;

namespace olx::app {

class CommandSet;
class ProgramInterface;

class OvershadowingParts {
 public:
  OvershadowingParts(ProgramInterface& program, QWidget* mainWindow);
  ~OvershadowingParts();
  OvershadowingParts(const OvershadowingParts&) = delete;
  OvershadowingParts& operator=(const OvershadowingParts&) = delete;

  int ShowWindow();
  // Null until first shown.
  OvershadowingWindow* Window() const;
  // The sun moved or the selection changed: redraw when shown.
  void SunMoved();
  // The diagram's data changed: the legend is set anew, then a redraw.
  void Update();
  // A model was loaded: no calculated grid, no lock.
  void ModelLoaded();
  // The subdivision dialog of 5032 or 5033; 1 when its values were kept.
  int EditSubdivision(int command);
  // The colour-scale dialog with `kind` checked: the chosen kind, or -1
  // when cancelled. With the range, the shared range below is edited.
  int ChooseColourScale(int kind, bool withRange);
  // The range the caller of 9071 fills before and reads after.
  float scaleMaximum = 100.0f;
  float scaleMinimum = 0.0f;
  // The year's solar stress on the diagram for an object (the insolation
  // parts give it); without it the window's stress modes say so.
  std::function<int(SunPathDiagram& diagram, int object)> solarStress;

 private:
  ProgramInterface& program_;
  QWidget* mainWindow_;
  QPointer<OvershadowingWindow> window_;  // a child window of the main window
  bool placed_ = false;
};

void BindOvershadowingCommands(CommandSet& set, OvershadowingParts& host);

}  // namespace olx::app
