#pragma once
// The linear array of the selection: copies of the selected objects on a
// regular nx x ny x nz lattice of offsets, optionally grouped under the
// first copy, as one undo step, with progress and Esc.
#include <string>

#include "common/vector3d.h"

class Model3DClass;

// The object state bit that marks the objects to copy during a run.
inline constexpr int32_t kTagArraySource = 8192;
// The status of a run, and its detail after Esc.
inline constexpr const char* kArrayStatus = "Creating Array";
inline constexpr const char* kArrayCancelledDetail = "Array cancelled by user.";
// The undo step of the array and its command code.
inline constexpr int kUndoArrayStep = 503;
inline constexpr int kArrayCommandCode = 5016;
// The most objects one array may add; a larger array is refused before
// anything changes (a typed million copies would otherwise run for a long
// time and fill the memory).
inline constexpr double kMaxArrayObjects = 250000.0;

struct LinearArrayRequest {
  // Number of lattice positions along X, Y and Z as typed: below 1 counts
  // as 1, fractions are truncated.
  double counts[3] = {1.0, 1.0, 1.0};
  Vector3D offset;  // mm between lattice positions
  bool group = false;
};

struct LinearArrayResult {
  int copies = 0;          // objects added (0 after a cancel or refusal)
  int selected = 0;        // objects that carried the mark
  bool cancelled = false;  // Esc: the model is back as it was
  bool refused = false;    // too many copies: nothing changed
  std::string message;     // the refusal's text
};

// The whole count of one lattice axis from its typed value (at least 1,
// truncated, capped far above any array that can be made).
int ArrayAxisCount(double typed);

// Runs the array over the model's selected objects: records the undo step,
// marks the sources with kTagArraySource, copies every mark to every
// lattice position but the origin (X fastest, then Y, then Z), groups the
// copies under the first copy when asked, shows "Creating Array" and the
// progress (every 21st copy when more than 100 are made) through the
// model's callbacks and polls Esc through the model's feedback. Esc puts
// every table back as it was before the run ("Array cancelled by user.").
LinearArrayResult RunLinearArray(Model3DClass& model, const LinearArrayRequest& request);
