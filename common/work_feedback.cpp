/*
 * Forwards progress to whichever callbacks are set, and joins the Esc poll with a stop flag owned
 * elsewhere.
 */
#include "common/work_feedback.h"

#include "common/escape.h"

WorkFeedback::WorkFeedback() : escape([] { return CheckForEscape() != 0; }), flag_(&AbortRequested) {}

WorkFeedback::WorkFeedback(std::atomic<int>& flag) : flag_(&flag) {}

bool WorkFeedback::Cancelled() {
  // Polled before the flag is read, so a stop requested during the poll counts at once.
  const bool escaped = escape && escape();
  return escaped || StopRequested();
}

void WorkFeedback::Step(int s) const {
  if (step) step(s);
}

void WorkFeedback::Progress(float fraction) const {
  if (progress) progress(fraction);
}

void WorkFeedback::Status(const char* message, const char* detail) const {
  if (status) status(message, detail);
}
