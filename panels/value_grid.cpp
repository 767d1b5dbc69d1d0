/*
 * Keeps a table of captioned rows in which a cell's text is its stored value, formatted by kind
 * and parsed back when a number is needed. Typing, dragging and choosing from a list all end by
 * comparing the new text with an earlier one and marking the row as changed, which is done by
 * negating its code. The text a row had when it was entered, entryText_, is shared by selection,
 * commit and drag, so the row being left must be committed before another one is entered. A drag
 * runs from BeginDrag through DragRowValue to EndDrag, and only the last marks the row.
 */
#include "panels/value_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/evaluator.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"

namespace {

const char* const kElementTypeNames[16] = {"Void",  "Roof",      "Floor", "Ceiling",   "Wall", "Partition",
                                           "Window", "Panel",    "Door",  "Point",     "Speaker", "Light",
                                           "Appliance", "Line", "Solar Collector", "Camera"};
const char* const kNodeTypeNames[9] = {"Editable", "Constrained", "Linked", "Locked", "Bound",
                                       "Fillet",   "Arc",         "Bezier", "Spline"};
const char* const kHvacNames[6] = {"None", "Natural Vent.", "Mixed Mode", "Air Conditioning", "Heating Only",
                                   "Cooling Only"};
const char* const kActivityNames[4] = {"Sedentary", "Walking", "Exercising", "Strenuous"};
const char* const kPrecisionNames[3] = {"Low", "Medium", "High"};
const char* const kAxisNames[3] = {"Z-Axis", "X-Axis", "Y-Axis"};

template <size_t N>
std::string NameOf(const char* const (&names)[N], long index) {
  return index >= 0 && index < long(N) ? names[index] : kVariesText;
}

// Power and energy: W up to 5000, kW up to 50000, MW above.
std::string FormatScaled(float value, const char* unit) {
  // The limits are strict, so 5000 stays in W while 12500 gives "12.5 kW". One decimal loses a
  // lot: 60000 gives "0.1 MW", which would read back as 100000, so rows also keep the exact
  // number.
  if (value > 50000.0f) return FormatInCLocale("%0.1f M%s", double(value) * 0.000001, unit);
  if (value > 5000.0f) return FormatInCLocale("%0.1f k%s", double(value) * 0.001, unit);
  return FormatInCLocale("%0.1f %s", double(value), unit);
}

// Rounds to a multiple of the step, halves away from zero.
// The shortest text that reads back as the same number (colours and
// indices stay exact).
std::string NumberText(float value) {
  // Whole numbers below 1e9 print in full without an exponent, so 16777215 stays "16777215". Nine
  // significant digits are enough for any other float to read back unchanged.
  if (value == std::floor(value) && std::fabs(value) < 1e9f) return FormatInCLocale("%.0f", double(value));
  return FormatInCLocale("%.9g", double(value));
}

// With a step of 1, 2.5 gives 3 and -2.5 gives -3. The step must not be zero; DragRowValue checks
// that before calling.
float RoundToNearestStep(float value, float step) { return float(std::round(double(value) / step) * step); }

bool HasLetterBeforeFive(const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 5);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Skipped explicitly because isalpha may count byte 0xC2 as a letter in some locales.
    if (c == 0xB0 || c == 0xC2) continue;  // the degree sign, Latin-1 or UTF-8 lead byte
    if (std::isalpha(c)) return true;
  }
  return false;
}

}  // namespace

// Counts, percentages and plain numbers below 0 show as 0, and fractions are held to 0 to 1. Hours
// are clamped to 0 to 24 and cut, not rounded, so 13.7 shows "13:00". An unlisted kind gives an
// empty text.
std::string FormatKindValue(int kind, float value, const LengthUnits& units) {
  using namespace value_kind;
  switch (kind) {
    case kInteger: return FormatInCLocale("%0.0f", double(std::max(value, 0.0f)));
    case kPercent: return FormatInCLocale("%0.0f%%", double(std::max(value, 0.0f)));
    case kLength: return FormatLengthText(units, value);
    case kDegrees: return FormatInCLocale("%0.2f\xB0", double(value));
    case kArea: return FormatInCLocale("%0.3f m\xB2", double(value));
    case kVolume: return FormatInCLocale("%0.3f m\xB3", double(value));
    case kHour: return FormatInCLocale("%0d:00", int(std::clamp(value, 0.0f, 24.0f)));
    case kFraction: return FormatInCLocale("%0.3f", double(std::clamp(value, 0.0f, 1.0f)));
    case kPlain3: return FormatInCLocale("%0.3f", double(std::max(value, 0.0f)));
    // The literal is split because C is a hex digit and would otherwise be taken into the \xB0
    // escape.
    case kTemperature: return FormatInCLocale("%0.1f \xB0" "C", double(value));
    case kPower: return FormatScaled(value, "W");
    case kEnergy: return FormatScaled(value, "Wh");
    case kGeneral: return FormatInCLocale("%g", double(value));
    default: return std::string();
  }
}

std::string ShownKindText(int kind, const std::string& text, const ValueGridNames& names) {
  using namespace value_kind;
  // Kinds below 100 store the text as it is shown. The others store a number, which is turned into
  // a name or colour code only for display, so the row itself keeps the number.
  if (kind < 100) return text;
  if (!IsNumericCellText(text)) return text;  // "<<Varies>>" written as text
  const long v = long(LeadingNumber(text));
  switch (kind) {
    // Six hex digits of the low 24 bits: 255 shows as "0000FF".
    case kColour: return FormatInCLocale("%06lX", static_cast<unsigned long>(v) & 0xFFFFFFul);
    case kMaterial: return names.Material(int(v));
    case kZone: return names.Zone(int(v));
    case kSchedule: return names.Schedule(int(v));
    case kTrueFalse: return v < 0 ? kVariesText : v == 0 ? "False" : "True";
    case kElementType: return NameOf(kElementTypeNames, v);
    case kNodeType: return NameOf(kNodeTypeNames, v);
    case kHvacType: return NameOf(kHvacNames, v);
    case kActivity: return NameOf(kActivityNames, v);
    // Here -1 is a real choice, "None", so unlike the other lists it does not show as varying.
    // ChoiceItems offers it with the same number.
    case kPrecision: return v >= 0 && v < 3 ? kPrecisionNames[v] : "None";
    case kAxis: return NameOf(kAxisNames, v);
    default: return text;
  }
}

// A step of 0 means dragging cannot move the value, which is the case for kinds that are not
// numeric.
float KindDragStep(int kind, float snapGrid) {
  using namespace value_kind;
  if (kind == kLength) return snapGrid;
  if (kind == kFraction || kind == kPlain3) return 0.01f;
  return IsNumeric(kind) ? 1.0f : 0.0f;
}

double KindTextValue(int kind, const std::string& text, const LengthUnits& units) {
  using namespace value_kind;
  if (kind == kLength) return ParseLengthText(units, text);
  if (kind == kPower || kind == kEnergy) {
    const double v = LeadingNumber(text);
    // The search also finds the unit inside "MWh" and "kWh", so power and energy share it: "12.5
    // kW" gives 12500. It is case-sensitive.
    if (text.find("MW") != std::string::npos) return v * 1000000.0;
    if (text.find("kW") != std::string::npos) return v * 1000.0;
    return v;
  }
  return LeadingNumber(text);
}

bool IsNumericCellText(const std::string& text) {
  if (text.empty()) return false;
  // Looks at the first four characters, or at all but the last in a shorter text, so a closing
  // unit letter is allowed: "5 m" is numeric and "<<Varies>>" is not.
  const size_t n = text.size() >= 5 ? 4 : text.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '<' || (c < 0x80 && std::isalpha(c))) return false;
  }
  // A one-character text is numeric unless it is a letter itself.
  if (text.size() == 1) return !std::isalpha(static_cast<unsigned char>(text[0])) && text[0] != '<';
  return true;
}

// --- Rows.

ValueGridRow* ValueGrid::At(int row) {
  // The bounds are checked on the resolved number. The pointer goes into the rows vector, so it
  // must not be kept across a call that resizes it.
  row = Resolve(row);
  return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}
const ValueGridRow* ValueGrid::At(int row) const {
  row = Resolve(row);
  return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}
bool ValueGrid::IsValidRow(int row) const { return At(row) != nullptr; }

// Drops the old rows without committing the current one, so an entry still in progress is lost. A
// negative count gives no rows.
void ValueGrid::Clear(int panelCode, int rowCount) {
  changesPending_ = false;
  rows_.assign(size_t(std::max(rowCount, 0)), ValueGridRow{});
  currentRow_ = 0;
  entryText_.clear();
  panelCode_ = panelCode;
}

void ValueGrid::SetRowCount(int count) { rows_.resize(size_t(std::max(count, 0))); }

int ValueGrid::AddTextRow(int row, const std::string& caption, const std::string& text, int kind, int code) {
  if (row < 0) return 0;
  // The row is a plain index here and the table grows to reach it: adding row 5 to a table of two
  // makes six rows, with blank ones between.
  if (int(rows_.size()) <= row) rows_.resize(size_t(row) + 1);
  ValueGridRow& r = rows_[size_t(row)];
  r.caption = caption;
  r.text = text;
  r.kind = kind;
  r.code = code;
  if (value_kind::IsNumeric(kind)) ReformatRow(row);
  return 1;
}

int ValueGrid::AddNumberRow(int row, const std::string& caption, float value, int kind, int code) {
  if (row < 0) return 0;
  if (int(rows_.size()) <= row) rows_.resize(size_t(row) + 1);
  ValueGridRow& r = rows_[size_t(row)];
  r.caption = caption;
  r.kind = kind;
  r.code = code;
  if (value_kind::IsNumeric(kind)) {
    FormatRowValue(row, value);  // straight from the number: no round trip through text
  } else {
    r.text = NumberText(value);
  }
  return 1;
}

int ValueGrid::SetRowNumber(int row, float value) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  // A code below -2 is the changed mark, so -7 goes back to 7: a number set this way replaces the
  // edit instead of counting as one.
  if (r->code < -2) r->code = -r->code;
  if (value_kind::IsNumeric(r->kind)) return FormatRowValue(row, value);
  r->text = NumberText(value);
  return 1;
}

int ValueGrid::GetRowCode(int row) const {
  const ValueGridRow* r = At(row);
  return r ? r->code : 0;
}
int ValueGrid::GetRowKind(int row) const {
  const ValueGridRow* r = At(row);
  return r ? r->kind : 0;
}
std::string ValueGrid::GetRowText(int row) const {
  const ValueGridRow* r = At(row);
  return r ? r->text : std::string();
}
std::string ValueGrid::GetRowCaption(int row) const {
  const ValueGridRow* r = At(row);
  return r ? r->caption : std::string();
}
std::string ValueGrid::GetShownText(int row) const {
  const ValueGridRow* r = At(row);
  return r ? ShownKindText(r->kind, r->text, *names_) : std::string();
}
double ValueGrid::GetRowValue(int row) const {
  const ValueGridRow* r = At(row);
  if (!r) return 0.0;
  const bool scaled = r->kind == value_kind::kPower || r->kind == value_kind::kEnergy;
  // While the text is still the one written from the number, the exact number is returned: 12345 W
  // shows "12.3 kW" but reads back as 12345. Once the text is altered it is parsed instead.
  if (scaled && !r->text.empty() && r->text == r->exactText) return r->exact;
  return KindTextValue(r->kind, r->text, *units_);
}
bool ValueGrid::IsNumericRow(int row) const {
  const ValueGridRow* r = At(row);
  return r && IsNumericCellText(r->text);
}
int ValueGrid::FindRow(int code) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].code == code || rows_[i].code == -code) return int(i);
  return -1;
}

int ValueGrid::FormatRowValue(int row, float value) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  if (!value_kind::IsNumeric(r->kind)) return 1;
  ++busy;
  r->text = FormatKindValue(r->kind, value, *units_);
  r->exact = value;
  r->exactText = r->text;
  --busy;
  return 1;
}

int ValueGrid::ReformatRow(int row) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  // An empty cell stays empty and does not turn into 0.
  if (r->text.empty()) return 1;
  double value = GlobalEvaluator.EvaluateText(r->text);
  if (GlobalEvaluator.GetError() != 0 || !std::isfinite(value)) {
    if (HasLetterBeforeFive(r->text)) return 1;  // left as typed
    // Power and energy are shown scaled: a text with its unit reads back
    // through the unit so that "12.5 kW" stays 12500 W; a typed
    // expression ("2*3000") is taken as evaluated.
    const bool scaled = r->kind == value_kind::kPower || r->kind == value_kind::kEnergy;
    // GetRowValue returns the exact number when the text is untouched, so committing a scaled row
    // again does not round it to its shown decimal.
    value = scaled ? GetRowValue(row) : LeadingNumber(r->text);
  }
  return FormatRowValue(row, float(value));
}

int ValueGrid::SetRowText(int row, const std::string& text, bool force) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  // With `force` the text is replaced silently; otherwise a different text marks the row.
  if (!force && text != r->text) MarkRowChanged(row, true);
  r->text = text;
  return 1;
}

int ValueGrid::SetRowValue(int row, float value, bool againstEntry) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  // After a drag the row's text already shows the new value, so EndDrag compares with the text
  // from the start of the drag instead.
  const std::string before = againstEntry ? entryText_ : r->text;
  if (value_kind::IsNumeric(r->kind)) {
    FormatRowValue(row, value);
  } else {
    r->text = NumberText(value);
  }
  if (r->text != before) MarkRowChanged(row, true);
  return 1;
}

// Returns 1 only when the code's sign really flips, so marking a marked row again gives 0. Taking
// the mark off leaves changesPending_ as it is.
int ValueGrid::MarkRowChanged(int row, bool set) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  if (set) {
    changesPending_ = IsEditableCode(r->code) || changesPending_;
    if (r->code > 0) {
      r->code = -r->code;
      return 1;
    }
    return 0;
  }
  if (r->code < -2) {
    r->code = -r->code;
    return 1;
  }
  return 0;
}

int ValueGrid::CommitRow(int row) {
  ValueGridRow* r = At(row);
  if (!r) return 0;
  if (r->kind == value_kind::kLength) {
    if (!r->text.empty() && !HasLetterBeforeFive(r->text)) {
      const float mm = ParseLengthText(*units_, r->text);
      // A length that does not parse to a usable value leaves the cell as typed. It still counts
      // as a change below if it differs from the entry text.
      if (std::isfinite(mm) && IsUsableLength(mm)) FormatRowValue(row, mm);
    }
  } else if (value_kind::IsNumeric(r->kind)) {
    ReformatRow(row);
  }
  if (r->text != entryText_) {
    // The entry text moves on with the commit, so committing again without typing marks nothing.
    entryText_ = r->text;
    MarkRowChanged(row, true);
  }
  return 1;
}

// --- Editing.

int ValueGrid::SelectRow(int row) {
  if (!At(row)) return currentRow_;
  // Must happen before entryText_ is replaced below, because CommitRow compares the old row with
  // it.
  if (currentRow_ != row && currentRow_ >= 1 && currentRow_ < RowCount() && IsEditableRow(currentRow_))
    CommitRow(currentRow_);
  if (IsEditableRow(row)) {
    currentRow_ = row;
    entryText_ = rows_[size_t(row)].text;
    dragChange_ = 0.0f;
    dragStart_ = float(GetRowValue(row));
    return row;
  }
  // A row that cannot be edited passes the selection on in the direction of travel: coming from
  // row 2, a heading at 5 leads to 6 or later; coming from 7, to 4 or earlier. If no editable row
  // is found that way, the selection stays put.
  const int step = row < currentRow_ ? -1 : 1;
  int r = row;
  while (r >= 1 && r < RowCount() && !IsEditableRow(r)) r += step;
  if (r >= 1 && r < RowCount()) return SelectRow(r);
  return currentRow_;
}

int ValueGrid::TypeIntoRow(int row, const std::string& text) {
  ValueGridRow* r = At(row);
  if (!r || !IsEditableCode(r->code) || value_kind::IsDialog(r->kind) || value_kind::IsList(r->kind)) return 0;
  row = Resolve(row);
  // Selecting first loads the row's old text into entryText_, which CommitRow needs to notice the
  // change.
  if (currentRow_ != row) SelectRow(row);
  const int before = r->code;
  r->text = text;
  CommitRow(row);
  // A row that already carried the changed mark also answers 1, even when the typed text is the
  // same.
  return r->code != before || r->code < -2 ? 1 : 0;
}

void ValueGrid::BeginDrag(int row) {
  if (!At(row)) return;
  entryText_ = GetRowText(row);
  dragStart_ = float(GetRowValue(row));
  dragChange_ = 0.0f;
}

float ValueGrid::DragRowValue(int row, int movement, SpinKeys keys) {
  ValueGridRow* r = At(row);
  if (!r) return 0.0f;
  float step = KindDragStep(r->kind, snapGrid_);
  // Ctrl wins when both keys are held.
  if (keys.ctrl) step *= 0.1f;
  else if (keys.shift) step *= 10.0f;
  dragChange_ += float(movement) * step;
  float value = dragStart_ + dragChange_;
  if (step > 0.0f) {
    value = RoundToNearestStep(value, step);
    // The change is taken back from the rounded value, so text and drag agree. From 2.3 with a
    // step of 1, one movement gives 3 and a change of 0.7; the next gives 4.
    dragChange_ = value - dragStart_;
  }
  FormatRowValue(row, value);
  return value;
}

int ValueGrid::EndDrag(int row) {
  if (!At(row) || dragChange_ == 0.0f) return 0;
  // DragRowValue only rewrites the text, so this is where a drag marks the row, and it does so
  // only if the text differs from the one BeginDrag saved.
  SetRowValue(row, dragStart_ + dragChange_, true);
  dragChange_ = 0.0f;
  return 1;
}

std::vector<ChoiceItem> ValueGrid::ChoiceItems(int row, int* selected) const {
  using namespace value_kind;
  std::vector<ChoiceItem> items;
  const ValueGridRow* r = At(row);
  if (selected) *selected = -1;
  if (!r) return items;
  const bool numeric = IsNumericCellText(r->text);
  const double value = numeric ? LeadingNumber(r->text) : -1.0;
  const int kind = r->kind;
  // A mixed value gets a varies item of its own at the top, so opening the list does not suggest a
  // value the objects do not share.
  if ((kind == kTrueFalse || kind == kElementType || kind == kNodeType || kind == kActivity) && value < 0)
    items.push_back({kVariesText, -1});
  auto add = [&items](const char* const* names, int count, int first) {
    for (int i = 0; i < count; ++i) items.push_back({names[i], first + i});
  };
  switch (kind) {
    case kTrueFalse: items.push_back({"False", 0}); items.push_back({"True", 1}); break;
    case kElementType: add(kElementTypeNames, 16, 0); break;
    case kNodeType: add(kNodeTypeNames, 9, 0); break;
    case kHvacType: add(kHvacNames, 6, 0); break;  // all six types, "Cooling Only" included
    case kActivity: add(kActivityNames, 4, 0); break;
    case kPrecision: items.push_back({"None", -1}); add(kPrecisionNames, 3, 0); break;
    case kAxis: add(kAxisNames, 3, 0); break;
    default: return {};
  }
  if (selected && value >= -1.0) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].number == int(value) && !(int(value) == -1 && kind != kPrecision)) *selected = int(i);
  }
  return items;
}

int ValueGrid::ChooseItem(int row, const ChoiceItem& item) {
  ValueGridRow* r = At(row);
  if (!r || !IsEditableCode(r->code)) return 0;
  // Text rows store the item's words; the others store its number, which ShownKindText turns back
  // into a name.
  const std::string text = r->kind == value_kind::kText ? item.text : FormatInCLocale("%d", item.number);
  // "<<Varies>>" chosen again over a row that showed it changes nothing.
  const bool same = text == r->text || (item.number == -1 && !IsNumericCellText(r->text));
  int changed = 0;
  if (!same) changed = MarkRowChanged(row, true) || r->code < -2;
  if (!same) r->text = text;
  // Keeps a later commit of this row from seeing the choice as one more change.
  entryText_ = r->text;
  return changed;
}
