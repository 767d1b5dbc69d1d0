/*
 * Connects one shared drawing and its canvas to a set of display parts, and routes input to the
 * part that draws the current code. The code lives in the weather data; a redraw clears the
 * canvas, looks up the part for that code and lets it draw. Key, wheel, button and resize events
 * change the view and then redraw, while mouse drags show an outline until release. Full redraws
 * pass through a guard against re-entry, and frequent requests can be delayed on a timer. Parts
 * are created last in the constructor, once the drawing, canvas and feedback they reach through
 * the host exist.
 */
#include "tools/weather/ui/display_switch.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "common/drawing_output.h"
#include "common/view_navigation.h"
#include "common/widgets/drawing_panel.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/weather_data.h"

// The fallback for parts without an outline of their own: a drag then shows just the grid dots.
void SkyvaneDisplayPart::DrawOutline(int, Draw3DClass& d) { d.DrawGridDots(); }

// The extents, scale and margins are set before the closing ViewKey call, so that call works on
// the new values. The constructor keeps the same order.
void SetupPlanView(Draw3DClass& d, const Vector3D& maximum, bool equalScales, PlanMargins margins) {
  d.SetGridSteps(1000.0f, 1000.0f, 1000.0f);
  d.SetUniformScale(equalScales ? 1 : 0);
  d.view.modelMin = {0.0f, 0.0f, 0.0f};
  d.view.modelMax = maximum;
  d.SetMargins(margins.left, margins.right, margins.top, margins.bottom);
  d.ViewKey(0, 0, KeyModifiers{});
}

void SkyvaneDrawing::Redraw(int) {
  DrawCanvas* c = Canvas();
  if (!c) return;
  // Light lines on black on screen; dark on white on paper and in SVG.
  c->brush = CanvasBrush{printing ? clWhite : clBlack, bsSolid};
  c->FillRect(0, 0, std::max(width, c->Width()), std::max(height, c->Height()));
  c->font.pointSize = 8;
  c->textAlign = TA_LEFT | TA_TOP;
  SetBackgroundMode(BK_TRANSPARENT);
  SetFontColour(printing ? clGray : clWhite);
  // Grids too fine to draw go back to the common step.
  const Vector3D range = view.modelMax - view.modelMin;
  const Vector3D step = view.gridStep;
  // A step of zero or less is skipped, which also avoids dividing by it. A range of 15000 with a
  // step of 100 makes 150 divisions, over the limit of 100, and then all three steps are reset,
  // not just the offending one.
  if ((step.x > 0 && range.x / step.x > 100) || (step.y > 0 && range.y / step.y > 100) ||
      (step.z > 0 && range.z / step.z > 100))
    SetGridSteps(1000.0f, 1000.0f, 1000.0f);
  if (drawCurrent) drawCurrent(*this);
  if (image) image->Repaint();
}

namespace {

// Esc and view keys reach the drawing, the wheel zooms.
class CanvasKeys : public QObject {
 public:
  explicit CanvasKeys(DisplaySwitch* owner) : QObject(owner), owner_(owner) {}

 protected:
  // Wheel events are consumed here. A key press is consumed only when it maps to a key code and
  // KeyNavigation handles it; otherwise it takes its normal way to the canvas.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      owner_->ViewKey(static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 11 : 10);
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const int vk = VirtualKeyFromQt(key->key(), key->modifiers() & Qt::KeypadModifier);
      if (vk && owner_->Drawing().KeyNavigation(vk)) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  DisplaySwitch* owner_;
};

QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

DisplaySwitch::DisplaySwitch(WeatherDataClass& weather, QWidget* window, QWidget* canvasParent)
    : QObject(window), weather_(weather), window_(window) {
  canvas_ = new DrawingImage(canvasParent);
  canvas_->setObjectName("GraphCanvas");
  canvas_->setMinimumSize(480, 320);
  canvas_->setFocusPolicy(Qt::ClickFocus);
  // The filter is a child of the switch, which deletes it; Qt drops a deleted filter from the
  // watched object by itself.
  canvas_->installEventFilter(new CanvasKeys(this));
  drawing_.AttachImage(&canvas_->Canvas(), canvas_);
  drawing_.SetMargins(1.0f, 2.0f, 1.0f, 1.0f);
  drawing_.view.modelMax = {15000.0f, 10000.0f, 5000.0f};
  drawing_.view.tilt = -0.5236f;
  drawing_.view.azimuth = -0.9240f;
  drawing_.ViewKey(0, 0, KeyModifiers{});
  // Installed after the first view is set up. From here on a redraw of the drawing reaches the
  // part for the current code.
  drawing_.drawCurrent = [this](Draw3DClass& d) { DrawCurrent(d); };
  canvas_->onResize = [this](DrawingImage*) { Resized(); };
  canvas_->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) { MousePress(b, x, y); };
  canvas_->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { MouseMove(x, y); };
  canvas_->onMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) { MouseRelease(b, x, y); };

  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    // Four ticks of 100 ms must pass without a new request. A request at 0 ms redraws at about 400
    // ms; a second one at 250 ms resets the count, so the redraw moves to about 600 ms.
    if (++ticks_ >= 4) {
      timer_->stop();
      ticks_ = 0;
      Redraw();
    }
  });

  feedback_.progress = [this](float f) {
    if (progress) progress(f);
  };
  // Feedback without a message leaves the status line as it is, and the second text is not shown.
  feedback_.status = [this](const char* message, const char*) {
    if (message) ShowStatus(QString::fromLatin1(message));
  };

  // The button panel: zoom in, zoom to fit, zoom out, copy.
  buttons_ = new QWidget(window);
  buttons_->setObjectName("ButtonPanel");
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  QToolButton* in = Button(buttons_, "ZoomInButton", "+", "Zoom in");
  QToolButton* fit = Button(buttons_, "FitButton", "[ ]", "Zoom to fit");
  QToolButton* out = Button(buttons_, "ZoomOutButton", "-", "Zoom out");
  QToolButton* copy = Button(buttons_, "ButtonCopyClip", "Copy", "Copy the display to the clipboard");
  QToolButton* print = Button(buttons_, "PrintButton", "Print...", "Print the display");
  for (QToolButton* b : {in, fit, out, copy, print}) row->addWidget(b);
  connect(in, &QToolButton::clicked, this, [this] { ViewKey(10); });
  connect(fit, &QToolButton::clicked, this, [this] { ViewKey(-99); });
  connect(out, &QToolButton::clicked, this, [this] { ViewKey(11); });
  auto* copyMenu = new QMenu(copy);
  copyMenu->setObjectName("PopupMenuCopyClip");
  copyMenu->addAction("As &Metafile", this, [this] { CopyToClipboard(true); });
  copyMenu->addAction("As &Bitmap", this, [this] { CopyToClipboard(false); });
  connect(copy, &QToolButton::clicked, this,
          [copy, copyMenu] { copyMenu->popup(copy->mapToGlobal(QPoint(copy->width(), 0))); });
  connect(print, &QToolButton::clicked, this, &DisplaySwitch::Print);

  // A factory may decline by returning null, and no part is stored then. The table's order becomes
  // the search order of PartOf and BuildPanel.
  for (const SkyvanePartFactory& make : SkyvanePartTable())
    if (auto part = make(*this)) parts_.push_back(std::move(part));
}

DisplaySwitch::~DisplaySwitch() {
  // The parts may hold widgets of the window; they go first.
  parts_.clear();
}

// The pointers are borrowed: parts_ keeps ownership, and they end with the switch.
std::vector<SkyvaneDisplayPart*> DisplaySwitch::Parts() const {
  std::vector<SkyvaneDisplayPart*> out;
  for (const auto& part : parts_) out.push_back(part.get());
  return out;
}

// The first part that accepts the code wins, so table order decides if two accept it. Callers must
// handle null for a code that no part draws.
SkyvaneDisplayPart* DisplaySwitch::PartOf(int code) const {
  for (const auto& part : parts_)
    if (part->Draws(code)) return part.get();
  return nullptr;
}

int DisplaySwitch::CurrentCode() const { return weather_.displayCode; }

// The panel's object name is the key that ties it to its part; false tells the caller that no part
// filled it.
bool DisplaySwitch::BuildPanel(SidePanel& panel) {
  for (const auto& part : parts_)
    if (part->PanelName() == panel.objectName()) {
      part->BuildPanel(panel);
      return true;
    }
  return false;
}

void DisplaySwitch::AddPanel(SidePanel* panel) {
  panels_.push_back(panel);
  connect(panel->Header(), &QToolButton::clicked, this, [this, panel](bool open) { HeaderClicked(panel, open); });
}

void DisplaySwitch::AddMenuItems() {
  if (!applicationMenu) return;
  for (const auto& part : parts_) part->AddMenuItems(*applicationMenu);
}

void DisplaySwitch::HeaderClicked(SidePanel* panel, bool open) {
  if (!open) return;  // closing a panel keeps the display
  // The data panels open one at a time.
  for (SidePanel* other : panels_)
    if (other != panel && other->IsOpen()) other->SetOpen(false);
  // A negative PanelDisplay marks a panel without a display of its own, and opening such a panel
  // leaves the current display alone.
  for (const auto& part : parts_)
    if (part->PanelName() == panel->objectName() && part->PanelDisplay() >= 0) {
      // MakeCurrent sets up the view again, so it is skipped for the display already shown to keep
      // the user's zoom and position.
      if (part->PanelDisplay() != weather_.displayCode) MakeCurrent(part->PanelDisplay());
      return;
    }
}

SidePanel* DisplaySwitch::Panel(const QString& name) { return findPanel ? findPanel(name) : nullptr; }

// Opens the panel and closes the others, but does not itself make the panel's display current,
// unlike a click on the header.
void DisplaySwitch::OpenPanel(const QString& name) {
  SidePanel* panel = Panel(name);
  if (!panel || panel->IsOpen()) return;
  panel->SetOpen(true);
  for (SidePanel* other : panels_)
    if (other != panel && other->IsOpen()) other->SetOpen(false);
}

void DisplaySwitch::MakeCurrent(int code) {
  SkyvaneDisplayPart* part = PartOf(code);
  // A code without a part is ignored, and the present display stays.
  if (!part) return;
  // A display's status text (a chart overlay's, a highlight's) goes with it;
  // the new display's drawing writes its own.
  if (code != weather_.displayCode) ShowStatus("Idle");
  // Must come before Redraw, which picks the part by this field.
  weather_.displayCode = code;
  drawing_.view.fillFactor = 0.95f;  // the usual fill; a display may keep its own
  part->SetupView(code);
  Redraw();
}

void DisplaySwitch::DrawCurrent(Draw3DClass& d) {
  int code = weather_.displayCode;
  SkyvaneDisplayPart* part = PartOf(code);
  // The local code is changed along with the part, so the part is asked to draw the hourly code
  // while the stored display code stays untouched.
  if (!part) part = PartOf(code = kDisplayHourly);  // code 2 and strays draw as hourly
  if (part) part->Draw(code, d);
}

void DisplaySwitch::Redraw() {
  // A request made while drawing is only noted, since starting over here would recurse into the
  // part being drawn. Several such requests end in one further redraw.
  if (drawing_now_) {
    redrawAgain_ = true;
    return;
  }
  // This redraw also satisfies a pending deferred one, so the timer is stopped rather than left to
  // draw the same thing again.
  timer_->stop();
  ticks_ = 0;
  drawing_now_ = true;
  drawing_.Redraw(1);
  drawing_now_ = false;
  if (redrawAgain_) {
    // A display switched what it draws while drawing: once more, after it.
    redrawAgain_ = false;
    // Run from the event loop, so the present call has returned before the next drawing starts.
    QTimer::singleShot(0, this, [this] { Redraw(); });
  }
}

void DisplaySwitch::RequestDeferredRedraw() {
  // Restarts the count without restarting a running timer, so repeated requests keep pushing the
  // redraw back.
  ticks_ = 0;
  if (!timer_->isActive()) timer_->start();
}

void DisplaySwitch::Repaint() { canvas_->update(); }

void DisplaySwitch::ShowStatus(const QString& text) {
  if (status) status(text);
}

void DisplaySwitch::Resized() {
  // The canvas is attached again before the view is fitted, so that the fit and the redraw use the
  // canvas as it is after the resize.
  drawing_.AttachImage(&canvas_->Canvas(), canvas_);
  drawing_.ViewKey(-99, 0, KeyModifiers{});
  Redraw();
}

void DisplaySwitch::ViewKey(int code) {
  drawing_.ViewKey(code, 0);
  Redraw();
}

bool DisplaySwitch::CopyToClipboard(bool vector) {
  const int done = SaveImage(drawing_, window_->windowTitle(), vector ? kCopyVector : kCopyPicture);
  if (done) ShowStatus(vector ? "Metafile Copied." : "Bitmap Copied.");
  return done != 0;
}

bool DisplaySwitch::PrintTo(QPrinter* printer, bool windowPicture) {
  // The leading :: selects the global Print function; the member of the same name would hide it.
  if (!windowPicture) return ::Print(drawing_, window_->windowTitle(), printer) != 0;
  // The window as it looks, scaled to the page.
  const QPixmap picture = window_->grab();
  QPainter painter;
  if (!painter.begin(printer)) return false;
  const QRect page = painter.viewport();
  // The smaller ratio decides: a 1200 by 800 picture on a 2400 by 3000 page becomes 2400 by 1600,
  // placed at the page's top left.
  const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), picture);
  return painter.end();
}

void DisplaySwitch::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, window_);
  if (dialog.exec() != QDialog::Accepted) return;
  // Ctrl is read after the dialog closes, so it counts if held at that moment; it selects the
  // window picture instead of the drawing.
  PrintTo(&printer, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}

void DisplaySwitch::DataReplaced() {
  for (const auto& part : parts_) part->DataReplaced();
  Redraw();
}

QImage DisplaySwitch::Picture() const {
  // Flushed first so the image holds what was drawn; the copy returned is then independent of
  // later drawing.
  canvas_->Canvas().Flush();
  const QImage* image = canvas_->Canvas().Image();
  return image ? image->copy() : QImage();
}

// ------------------------------------------------------------------- mouse

void DisplaySwitch::MousePress(Qt::MouseButton button, int x, int y) {
  // Takes the focus so that view keys reach the canvas's event filter.
  canvas_->setFocus();
  const int code = weather_.displayCode;
  // Records where the drag begins. The dragged flag is cleared so that MouseRelease can tell a
  // plain click from a real drag.
  auto startDrag = [&](int bit) {
    drawing_.mouseState |= bit;
    drawing_.lastMouseX = x;
    drawing_.lastMouseY = y;
    drawing_.DragView(x, y, 0);
    drawing_.dragged = 0;
  };
  if (button == Qt::RightButton) {
    startDrag(kMouseDrag);
  } else if (button == Qt::MiddleButton) {
    startDrag(kMouseMiddleDrag);
  } else if (button == Qt::LeftButton) {
    SkyvaneDisplayPart* part = PartOf(code);
    // The part decides what a left press means: a drag bit needs the start position recorded,
    // while other bits, such as picking, are only remembered for the moves that follow.
    const int bits = part ? part->LeftPress(code, x, y) : 0;
    if (bits & kMouseDrag)
      startDrag(kMouseDrag);
    else
      drawing_.mouseState |= bits;
  }
}

void DisplaySwitch::MouseMove(int x, int y) {
  const int code = weather_.displayCode;
  if (drawing_.mouseState & kMousePicking) {
    if (SkyvaneDisplayPart* part = PartOf(code)) part->PickMove(code, x, y);
  }
  if (drawing_.mouseState & (kMouseDrag | kMouseMiddleDrag)) {
    const ViewRecord before = drawing_.view;
    drawing_.DragView(x, y, 1);
    // The view is compared byte by byte with its copy from before the move. If nothing changed,
    // nothing is painted and the press still counts as a click.
    if (std::memcmp(&before, &drawing_.view, sizeof before) != 0) {
      DrawCanvas& c = canvas_->Canvas();
      c.brush = CanvasBrush{clBlack, bsSolid};
      c.FillRect(0, 0, c.Width(), c.Height());
      drawing_.dragged = 1;
      // Only an outline is drawn during the drag; the full display comes back with the redraw on
      // release.
      if (SkyvaneDisplayPart* part = PartOf(code)) part->DrawOutline(code, drawing_);
      if (drawing_.view.kind == kPerspective || drawing_.view.kind == kAxonometric) {
        const Vector3D& lo = drawing_.view.modelMin;
        const Vector3D& hi = drawing_.view.modelMax;
        drawing_.SetPen(clGray, psDot, 1);
        drawing_.DrawBox(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, 1, 0);
      }
      Repaint();
    }
  }
}

void DisplaySwitch::MouseRelease(Qt::MouseButton button, int x, int y) {
  const int code = weather_.displayCode;
  // The state is copied because it is cleared before the redraw or menu below, so neither runs
  // with a drag still marked as active.
  const int bits = drawing_.mouseState;
  const bool moved = drawing_.dragged != 0;
  if (bits & kMousePicking) {
    if (SkyvaneDisplayPart* part = PartOf(code)) part->PickEnd(code);
  }
  drawing_.mouseState = 0;
  drawing_.dragged = 0;
  if ((bits & kMouseDrag) && moved) {
    Redraw();
  } else if ((bits & kMouseDrag) && button == Qt::RightButton) {
    if (SkyvaneDisplayPart* part = PartOf(code))
      if (QMenu* menu = part->ContextMenu(code)) {
        lastMenu_ = menu;
        menu->popup(canvas_->mapToGlobal(QPoint(x, y)));
      }
  } else if ((bits & kMouseMiddleDrag) && moved) {
    Redraw();
  }
}
