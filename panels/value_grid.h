#pragma once
// The selection property list behind the Selection page: two columns
// (caption, value) of rows that the information panels write and the user
// edits in place. Every row carries a property code (what it holds: > 0
// editable, negated once changed, -2 a heading, 0 read-only) and a value
// kind (how the value is shown, stepped, edited and read back). The widget
// that shows it (panels/widgets) only mirrors these rows; everything that
// decides a value lives here, so it runs headless.
//
// Text is 8-bit (Latin-1): the degree sign is "\xB0", m² "m\xB2".
#include <string>
#include <vector>

#include "common/spin_keys.h"

class LengthUnits;

// Names of the things a choice row points at (materials, zones, schedules);
// the panels set them from the model and its libraries.
struct ValueGridNames {
  virtual ~ValueGridNames() = default;
  virtual std::string Material(int element) const { return element < 0 ? "<<Varies>>" : "<<No_Material>>"; }
  virtual std::string Zone(int zone) const { (void)zone; return "<<Varies>>"; }
  virtual std::string Schedule(int schedule) const {
    return schedule < -1 ? "<<Varies>>" : "[No Schedule]";
  }
};

namespace value_kind {
// Kinds 1-13 are numeric, 100-109 chosen in a dialog, 110 and above from a
// list.
enum : int {
  kText = 0, kInteger = 1, kPercent = 2, kLength = 3, kDegrees = 4, kArea = 5, kVolume = 6,
  kHour = 7, kFraction = 8, kPlain3 = 9, kTemperature = 10, kPower = 11, kEnergy = 12, kGeneral = 13,
  kColour = 100, kMaterial = 101, kZone = 102, kSchedule = 103,
  kTrueFalse = 110, kElementType = 111, kNodeType = 112, kHvacType = 113, kActivity = 114,
  kPrecision = 115, kAxis = 116,
};
inline bool IsNumeric(int kind) { return kind >= 1 && kind <= 13; }
inline bool IsDialog(int kind) { return kind >= 100 && kind <= 109; }
inline bool IsList(int kind) { return kind >= 110 && kind <= 116; }
}  // namespace value_kind

inline constexpr const char* kVariesText = "<<Varies>>";

// The value of a numeric kind as cell text ("" for other kinds).
std::string FormatKindValue(int kind, float value, const LengthUnits& units);
// The name a choice kind shows for the number held in its cell (the colour
// kind: six hexadecimal digits); other kinds give the text unchanged.
std::string ShownKindText(int kind, const std::string& text, const ValueGridNames& names);
// The step of one pixel of an increment drag; 0 for kinds that do not drag.
float KindDragStep(int kind, float snapGrid);
// The value a cell text of the kind stands for, in the units the kind
// formats from (lengths in millimetres, power in W).
double KindTextValue(int kind, const std::string& text, const LengthUnits& units);
// Whether a cell text reads as a number: not empty, and no letter or '<'
// among its first characters (the first four of a text of five or more,
// else all but the last).
bool IsNumericCellText(const std::string& text);

struct ValueGridRow {
  std::string caption;
  std::string text;
  int kind = 0;
  int code = 0;
  // Power and energy rows show one decimal of kW or MW, which drops most of
  // a value: the number a text was formatted from is kept with it and read
  // back while the text is still the one written.
  float exact = 0.0f;
  std::string exactText;
};

struct ChoiceItem {
  std::string text;
  int number = 0;
};

class ValueGrid {
 public:
  // Panel codes of Clear.
  enum Panel : int { kMeasurement = -1, kZones = 0, kObjects = 1, kNodes = 2 };
  static constexpr int kCurrentRow = -99;

  ValueGrid(const LengthUnits& units, const ValueGridNames& names) : units_(&units), names_(&names) {}
  void SetNames(const ValueGridNames& names) { names_ = &names; }
  void SetSnapGrid(float spacing) { snapGrid_ = spacing; }

  // --- Filling (the information panels).
  void Clear(int panelCode, int rowCount);
  int AddTextRow(int row, const std::string& caption, const std::string& text, int kind, int code);
  int AddNumberRow(int row, const std::string& caption, float value, int kind, int code);
  void SetRowCount(int count);
  int SetRowNumber(int row, float value);

  // --- Reading rows (-99 for the current row).
  int RowCount() const { return int(rows_.size()); }
  bool IsValidRow(int row) const;
  int GetRowCode(int row) const;
  int GetRowKind(int row) const;
  std::string GetRowText(int row) const;
  std::string GetRowCaption(int row) const;
  // The value cell as drawn (choice names resolved).
  std::string GetShownText(int row) const;
  double GetRowValue(int row) const;
  bool IsNumericRow(int row) const;
  bool IsEditableRow(int row) const { return IsEditableCode(GetRowCode(row)); }
  static bool IsEditableCode(int code) { return code > 0 || code < -2; }
  // The row whose code is +-code, -1 when none.
  int FindRow(int code) const;

  // --- Writing rows.
  int FormatRowValue(int row, float value);
  int ReformatRow(int row);
  int SetRowText(int row, const std::string& text, bool force);
  int SetRowValue(int row, float value, bool againstEntry);
  int MarkRowChanged(int row, bool set);
  int CommitRow(int row);

  // --- Editing.
  // Moves to a row; a row that cannot be edited is refused and the nearest
  // editable row in the direction of travel is taken instead. The row made
  // current, or the old one when there is none.
  int SelectRow(int row);
  int CurrentRow() const { return currentRow_; }
  // Types a text into the current row and commits it (what the in-place
  // editor does when it closes); 1 when the row changed.
  int TypeIntoRow(int row, const std::string& text);
  // The increment drag: begins on the current row, moves by pixels (up
  // positive), ends by storing the value against the entry text.
  void BeginDrag(int row);
  float DragRowValue(int row, int movement, SpinKeys keys);
  int EndDrag(int row);
  // The list of a list kind for the row, and the item to select (-1 none).
  std::vector<ChoiceItem> ChoiceItems(int row, int* selected) const;
  // A list choice stored in the row; 1 when the row changed.
  int ChooseItem(int row, const ChoiceItem& item);

  int PanelCode() const { return panelCode_; }
  bool ChangesPending() const { return changesPending_; }
  void ClearChangesPending() { changesPending_ = false; }
  const std::string& EntryText() const { return entryText_; }
  int autoApply = 1;
  int busy = 0;

 private:
  int Resolve(int row) const { return row == kCurrentRow ? currentRow_ : row; }
  ValueGridRow* At(int row);
  const ValueGridRow* At(int row) const;

  const LengthUnits* units_;
  const ValueGridNames* names_;
  std::vector<ValueGridRow> rows_;
  float snapGrid_ = 100.0f;
  float dragStart_ = 0.0f;
  float dragChange_ = 0.0f;
  int panelCode_ = -1;
  int currentRow_ = 0;
  std::string entryText_;
  bool changesPending_ = false;
};
