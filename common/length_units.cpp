#include "common/length_units.h"

#include <cmath>

#include "common/evaluator.h"
#include "common/geometry.h"

LengthUnits GlobalLengthUnits;

const char* const LengthUnits::kModeNames[kModeCount] = {"Millimetres", "Metres",
                                                         "Decimal Inches", "Feet and Inches"};

const char* LengthUnits::GetUnitName() const {
  switch (unitMode) {
    case kMetres: return "m";
    case kDecimalInches: return "in";
    case kFeetAndInches: return "ft";
    default: return "mm";
  }
}

const char* LengthUnits::GetMassUnitName() const { return IsImperial() ? "lb" : "kg"; }

namespace {

// Rounds a length up to the sixteenth of an inch it shows.
constexpr double kSixteenthsOffset = 0.765625;

// A number typed in an edit box: an expression, or the text's leading number
// when the evaluator rejects it.
double ReadNumber(std::string_view text) {
  double value = GlobalEvaluator.EvaluateText(text);
  if (GlobalEvaluator.GetError() != ExpressionEvaluator::kNoError) value = LeadingNumber(text);
  return value;
}

std::string FormatFeetAndInches(float millimetres) {
  double v = millimetres;
  if (!std::isfinite(v)) return FormatInCLocale("%g ", v);
  v += v >= 0.0 ? kSixteenthsOffset : -kSixteenthsOffset;
  const double total = v / kMillimetresPerInch;
  // Adding 0.0 turns a truncated -0 into 0 so that it prints without a sign.
  const double feet = std::trunc(total / 12.0) + 0.0;
  const double inches = std::trunc(total - 12.0 * feet);
  const double sixteenths = std::fabs(std::trunc((total - 12.0 * feet - inches) * 16.0));
  const double absInches = std::fabs(inches);
  // Only the feet carry the sign; under a foot a negative length still shows
  // its minus so that it reads back as negative.
  const char* sign = millimetres < 0.0f && feet == 0.0 && (absInches > 0.0 || sixteenths > 0.0)
                         ? "-" : "";
  const long s = long(sixteenths);
  if (s == 0) return FormatInCLocale("%s%.0f' %.0f\" ", sign, feet, absInches);
  if (s % 8 == 0) return FormatInCLocale("%s%.0f' %.0f\" %ld/2 ", sign, feet, absInches, s / 8);
  if (s % 4 == 0) return FormatInCLocale("%s%.0f' %.0f\" %ld/4 ", sign, feet, absInches, s / 4);
  if (s % 2 == 0) return FormatInCLocale("%s%.0f' %.0f\" %ld/8 ", sign, feet, absInches, s / 2);
  return FormatInCLocale("%s%.0f' %.0f\" %ld/16 ", sign, feet, absInches, s);
}

double ParseFeetAndInches(std::string_view text) {
  double feet = 0.0, inches = 0.0, fraction = 0.0;
  bool haveFeet = false, haveInches = false, haveFraction = false, negative = false;
  std::string buffer;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (!haveFeet) {
        feet = double(LeadingInteger(buffer));
        haveFeet = true;
        buffer.clear();
      }
    } else if (c == '"') {
      if (!haveInches) {
        inches = double(LeadingInteger(buffer));
        haveInches = true;
        buffer.clear();
      }
    } else if (c == '/') {
      if (!haveFraction) {
        // The rest of the text is the fraction of an inch, such as 1/2. An
        // inch mark after it (1/2", as feet and inches are written by hand)
        // closes the fraction: read with it, the text would be no expression
        // and only its leading number, a whole inch, would count.
        std::string_view rest = text.substr(i);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '"')) rest.remove_suffix(1);
        buffer.append(rest);
        fraction = ReadNumber(buffer);
        haveFraction = true;
        buffer.clear();
        break;
      }
    } else if (c == '-') {
      negative = true;
    } else if (c != ' ') {
      buffer += c;
    }
    if ((c == ' ' || i + 1 == text.size()) && !buffer.empty()) {
      if (!haveFeet) {
        feet = double(LeadingInteger(buffer));
        haveFeet = true;
      } else if (!haveInches) {
        inches = double(LeadingInteger(buffer));
        haveInches = true;
      } else if (!haveFraction) {
        fraction = LeadingNumber(buffer) * 0.0625;  // sixteenths
        haveFraction = true;
      }
      buffer.clear();
    }
  }
  double length = (12.0 * feet + inches + fraction) * kMillimetresPerInch;
  if (length == 0.0) length = ReadNumber(text) * kMillimetresPerFoot;
  return negative ? -std::fabs(length) : length;
}

}  // namespace

std::string FormatLengthText(const LengthUnits& units, float millimetres) {
  switch (units.unitMode) {
    case LengthUnits::kMetres:
      return FormatInCLocale("%0.3f ", millimetres * 0.001);
    case LengthUnits::kDecimalInches:
      return FormatInCLocale("%0.2f\" ", millimetres / kMillimetresPerInch);
    case LengthUnits::kFeetAndInches:
      return FormatFeetAndInches(millimetres);
    default:
      return FormatInCLocale("%0.1f ", double(millimetres));
  }
}

float ParseLengthText(const LengthUnits& units, std::string_view text) {
  switch (units.unitMode) {
    case LengthUnits::kMetres: return float(ReadNumber(text) * 1000.0);
    case LengthUnits::kDecimalInches: return float(ReadNumber(text) * kMillimetresPerInch);
    case LengthUnits::kFeetAndInches: return float(ParseFeetAndInches(text));
    default: return float(ReadNumber(text));
  }
}

float GetFineLengthStep(const LengthUnits& units, float step) {
  return units.IsImperial() ? float(kMillimetresPerInch / 16.0) : step * 0.1f;
}

float GetCoarseLengthStep(const LengthUnits& units, float step) {
  return units.IsImperial() ? float(kMillimetresPerFoot) : step * 10.0f;
}

float GetLengthStep(const LengthUnits& units) {
  return units.IsImperial() ? float(kMillimetresPerInch) : 100.0f;
}

float SpinLengthValue(const LengthUnits& units, float millimetres, float factor, float minimum,
                      SpinKeys keys) {
  float step = keys.ctrl    ? GetFineLengthStep(units, 100.0f)
               : keys.shift ? GetCoarseLengthStep(units, 100.0f)
                            : GetLengthStep(units);
  float length = RoundToStep(millimetres + factor * step, std::fabs(factor) * step);
  return length < minimum ? minimum : length;
}
