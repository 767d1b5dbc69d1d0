// Drawing of the ray path on the model canvas.
#include "common/draw3d.h"
#include "model/analysis.h"
#include "model/model3d.h"

// Returns 1 even when there is no canvas or the index is out of range and nothing is drawn.
int AnalysisClass::DrawRayPoint(int index) {
  const RayBuffer& b = main_;
  if (canvas_ != nullptr && index >= 0 && index < b.capacity) {
    const Vector3D& p = b.entries[index].point;
    canvas_->DrawAxisCross(p.x, p.y, p.z, -2.0f);
  }
  return 1;
}

// Here n is the index of the last point, not a count, so n = 3 draws 0-1 and 1-2 as plain lines
// and 2-3 as a dimension line. An n at or past the capacity draws nothing.
void AnalysisClass::DrawRayPath(int n, int red) {
  const RayBuffer& b = main_;
  if (canvas_ == nullptr || n < 1 || n >= b.capacity) return;
  const TColor colour = red ? clRed : TColor(model_ ? model_->highlightColour : clYellow);
  canvas_->SetPen(colour, psSolid, 1);
  for (int k = 1; k < n; ++k) {
    const Vector3D& a = b.entries[k - 1].point;
    const Vector3D& c = b.entries[k].point;
    canvas_->DrawLine3D(a.x, a.y, a.z, c.x, c.y, c.z);
  }
  const Vector3D& a = b.entries[n - 1].point;
  const Vector3D& c = b.entries[n].point;
  canvas_->DrawDimensionLine(a.x, a.y, a.z, c.x, c.y, c.z, 0.25f);
}
