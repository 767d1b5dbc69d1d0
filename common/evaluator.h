#pragma once
// The arithmetic evaluator behind every numeric entry: a shift-reduce parser
// with a 40-entry stack, the variables A to Z, the constant PI and twenty
// named functions. Numbers are read in the C locale whatever the user's
// locale is.
#include <string>
#include <string_view>

class ExpressionEvaluator {
 public:
  // Token codes of the scanner.
  enum Token {
    kPlus = 0, kMinus = 1, kTimes = 2, kDivide = 3, kPower = 4, kColon = 5, kOpen = 6,
    kClose = 7, kNumber = 8, kCellReference = 9, kFunction = 10, kEndOfText = 11, kBadToken = 12
  };
  // Error codes of the last evaluation.
  enum Error {
    kNoError = 0,
    kSyntaxError = 1,
    kSyntaxErrorAfterOperand = 2,  // the offending token follows a complete operand
    kStackOverflow = 3,
    kArithmeticError = 4,          // division by zero, logarithm or root out of its domain
  };
  static constexpr int kStackSize = 40;
  static constexpr int kMaxTextLength = 255;
  static constexpr int kNameLength = 8;  // function names of up to 7 characters

  ExpressionEvaluator();

  int ClearVariables();
  // Held as given: a value such as 1.9 is not first rounded to a float.
  int SetVariablesXYZR(double x, double y, double z, double r);

  // The value of the text, or 0 with GetError() nonzero. On success the text
  // is replaced by its upper-cased form; on failure it is left as it was.
  double Evaluate(std::string& text);
  // The same without writing the text back.
  double EvaluateText(std::string_view text);
  int GetError() const { return errorCode; }

 private:
  // Parser states: what a stack entry stands for.
  enum State : unsigned char {
    kStart, kExpressionState, kTermState, kPowerState, kFactorState, kOperandState, kNumberState,
    kPlusState, kMinusState, kNegateState, kTimesState, kDivideState, kPowerOpState, kOpenState,
    kCloseState, kFunctionState
  };
  struct Entry {
    State state = kStart;
    double value = 0.0;
    char name[kNameLength] = {};
  };

  int Scan();
  bool Shift(State state);
  bool Step();
  void Replace(int count, State state, double value);
  bool ApplyFunction(const char* name, double x, double& result);

  int stackTop = -1;
  int token = kEndOfText;
  int errorCode = kNoError;
  Entry stack[kStackSize];
  Entry current;
  std::string work;
  size_t position = 0;
  double variables[26] = {};
};

// The one evaluator of the program; used from the GUI thread only.
extern ExpressionEvaluator GlobalEvaluator;
