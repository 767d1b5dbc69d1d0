#pragma once
// The model view's pointing layer: turning a mouse pixel back into a model
// point on an editing work plane (with snapping), and the XOR editing cursor,
// rubber band, plan box and construction guides. The model canvas of the
// main window is built on this class.
#include "common/draw3d.h"

int IsBetween(int value, int bound1, int bound2);

class ModelViewCursor : public Draw3DClass {
 public:
  ModelViewCursor();

  // The model view keeps the inverse view angles for turning screen points
  // back into the model, and its nudge steps follow the extents.
  void SetRotation(float a, float b) override { inverseRotation.SetAngles(a, b); }
  void ExtentsChanged() override { UpdateNudgeStep(); }
  void UpdateNudgeStep();

  void ScreenToModel(Vector3D& point, int px, int py);
  void ClampToExtents(Vector3D& point) const;
  void SnapToGrid(Vector3D& point);
  void LockWorkPlane(int axis, float a, float b, float c, float d);
  void SetWorkPlane(int axis, float value);
  void SetWorkPlaneThrough(float x, float y, float z, int choose);
  void SetCursorMode(int mode);
  void ShowCursorAt(float x, float y, float z, int annotate);
  void HideCursor();
  void DrawCursor();
  void ShowGuideAt(float x, float y, float z, int kind);
  void HideGuide();
  void DrawGuide();
  int SegmentCrossesRect(float x1, float y1, float x2, float y2) const;

  // The view chunk with this view's five stored views.
  int ReadViewChunk(const uint8_t* data, size_t length, int oldVersion) {
    return Draw3DClass::ReadViewChunk(data, length, oldVersion, storedViews);
  }
  void WriteViewChunk(uint8_t out[kViewChunkSize]) const { Draw3DClass::WriteViewChunk(out, storedViews); }

  int cursorMode = 0;
  int workPlaneLocked = 0;
  int cursorShown = 0;
  int verticalPick = 0;
  Vector3D anchor;
  Vector3D cursorPoint;
  ViewRotation inverseRotation;
  PlaneEquation workPlane;
  int rubberX1 = 0, rubberY1 = 0, rubberX2 = 0, rubberY2 = 0;
  float nudgeX = 0.0f, nudgeY = 0.0f;
  int guideShown = 0;
  int guideKind = 0;
  Vector3D guidePoint;
  int snapToGrid = 0;

  ViewRecord storedViews[5];
  int currentStoredView = 1;
  float scaleFactor = 1.0f;

 private:
  void DrawAnnotation();
  void DrawGuideLetter(int gx, int gy, int kind);
  void StrokeGlyph(int gx, int gy, const int* strokes, int count);
};
