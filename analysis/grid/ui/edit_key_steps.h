#pragma once
// Page Up and Page Down (and the arrow keys Up and Down) step the number in
// a line edit by its rule: one step up or down, a tenth of it with Ctrl, ten
// times it with Shift, rounded to a multiple of the step and kept within the
// rule's limits; Enter rewrites the typed value (an expression is welcome)
// in the rule's format. The families of the main window's number edits
// (counts, plain values, angles) are given as rules; a dialog or page picks
// the one that fits each edit.
#include <functional>

class QLineEdit;

struct EditStepRule {
  float step = 1.0f;
  const char* format = "%0.3f";
  // A maximum not above the minimum is not applied; the minimum always is.
  float minimum = -3.0e38f;
  float maximum = 3.0e38f;
  // Whether Enter rewrites the text (an edit that does more on Enter keeps
  // its own handling).
  bool enterRewrites = true;
};

// Counts: whole numbers, at least 0.
EditStepRule CountEditRule();
// Plain values: three decimals, no limits.
EditStepRule ValueEditRule();
// Angles in degrees: one decimal and the degree sign, no limits.
EditStepRule AngleEditRule();

// Installs the keys on the edit (for its lifetime). `changed`, when given,
// is called after every step or rewrite with the new value. Enter is passed
// on after the rewrite, so a dialog's default button still takes it.
void InstallEditKeySteps(QLineEdit* edit, const EditStepRule& rule,
                         std::function<void(float value)> changed = {});
