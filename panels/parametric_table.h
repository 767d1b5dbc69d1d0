#pragma once
// The parameter table of the Parametric Objects page: for each of its eight
// kinds (0 a pitched roof over a drawn rectangle, 1..7 the builder's kinds)
// the ten rows' labels and how their values are shown and read, the kind's
// remembered numbers (one settings text per kind) and the hand-over to the
// builder, with the pitched roof's turn for a ridge along y.
#include <array>
#include <functional>
#include <string>

#include "model/model_records.h"

struct SettingKey;

inline constexpr int kParametricPageKinds = 8;
inline constexpr int kParametricRows = 10;

// The kind list's captions ("Pitched Roof", "Rectangular Zone", ...).
const char* ParametricKindCaption(int kind);
// The picture of the kind (roof type 0 Gable, 1 Hip for the pitched roof).
const char* ParametricPictureFile(int kind, int roofType);
// The kind's remembered-numbers setting; null for a kind outside 0..7.
const SettingKey* ParametricSetting(int kind);

// How a row's value is shown and read.
enum class ParametricCell { kEmpty, kLength, kNumber, kRoofType, kRidgeAxis };
struct ParametricRow {
  const char* label;
  int element;         // the parameter element the row shows
  ParametricCell cell;
  const char* format;  // numbers: the display format
};
ParametricRow ParametricRowOf(int kind, int row);

inline constexpr const char* kRoofTypeNames[2] = {"Gable", "Hip"};
inline constexpr const char* kRidgeAxisNames[2] = {"X-Axis", "Y-Axis"};

struct ParametricTableHost {
  // Lengths in the user's units, both ways (text that does not read: 0).
  std::function<std::string(float millimetres)> formatLength;
  std::function<float(const std::string& text)> parseLength;
  // A number typed as an expression (0 when it does not evaluate).
  std::function<float(const std::string& text)> evaluate;
  // The settings texts.
  std::function<std::string(const SettingKey& key)> readSetting;
  std::function<void(const SettingKey& key, const std::string& text)> writeSetting;
  // The builder (kind 1..7 and the ten numbers): 1 built.
  std::function<int(int kind, const float* params)> build;
  // Turns the new selection (the pitched roof with its ridge along y).
  std::function<void(const TransformData& turn)> turnSelection;
};

class ParametricTable {
 public:
  // `params` is the program-wide block of ten numbers (shared with the roof
  // rectangle tool); it must outlive the table.
  ParametricTable(float* params, ParametricTableHost host) : p_(params), h_(std::move(host)) {}

  // Reads the kind's remembered numbers into the block (fields the text
  // does not give keep their values) and fills the labels and values.
  void Show(int kind);
  // Reads the typed values back, builds, and remembers the kind's numbers.
  // The builder's result (0 for a kind outside 0..7).
  int Create(const std::array<std::string, kParametricRows>& values);

  int Kind() const { return kind_; }
  int roofType = 0;   // 0 Gable, 1 Hip
  int ridgeAxis = 0;  // 0 X-Axis, 1 Y-Axis
  std::array<std::string, kParametricRows> labels;
  std::array<std::string, kParametricRows> values;

 private:
  void ReadRows(const std::array<std::string, kParametricRows>& values);
  std::string Remembered() const;

  float* p_;
  ParametricTableHost h_;
  int kind_ = -1;
};

// Scans a remembered text of the kind into the block (and, for the pitched
// roof, the two list indexes); the fields it does not give stay.
void ScanParametricText(int kind, const std::string& text, float* params, int& roofType, int& ridgeAxis);
