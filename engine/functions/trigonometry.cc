// The trigonometric and hyperbolic functions: SIN, COS, TAN, their inverses and ATAN2, SINH,
// COSH, TANH and theirs, COT, CSC, SEC, COTH, CSCH, SECH, ACOT, ACOTH, RADIANS and DEGREES.
#include "engine/rules/trigonometry.h"

#include <cmath>
#include <numbers>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/sine.h"

namespace corvatel::engine {

namespace {

// Excel computes the circular functions of angles below 2^27 radians in size only.
constexpr double kLargestAngle = 134217728;

// Near a multiple of pi/2 beyond the first, Excel's reduction of the angle gives other digits
// than the C library's (SIN(PI()) is 1.22514845490862E-16 in Excel): where the sine or the
// cosine that the function's result is made of (`kSine`, `kCosine`) is that small for its
// angle, the function is refused rather than give a value that differs.
constexpr int kSine = 1, kCosine = 2;
void RefuseNearAZero(Arguments& args, double x, int parts) {
  const double a = std::fabs(x);
  if (a > 1 && (((parts & kSine) && std::fabs(Sine(x)) < 1e-7 * a) ||
                ((parts & kCosine) && std::fabs(Cosine(x)) < 1e-7 * a)))
    Refuse(args,
           "an angle this near a multiple of pi/2, where Excel's digits are not the C library's");
}

template <double (*F)(double), int kParts>
Result Circular(Arguments& args) {
  const double x = args.number(0);
  if (!(std::fabs(x) < kLargestAngle)) return Result::Err(Error::kNum);
  RefuseNearAZero(args, x, kParts);
  return NumberValue(F(x));
}

// COT, CSC and SEC, whose rules hold the limits.
template <NumberOrError (*F)(double), int kParts>
Result CircularRule(Arguments& args) {
  const double x = args.number(0);
  if (std::fabs(x) < kLargestAngle) RefuseNearAZero(args, x, kParts);
  NumberOrError r = F(x);
  return r.ok() ? NumberValue(r.number()) : Value::Err(r.error());
}

template <double (*F)(double)>
Result Plain(Arguments& args) {
  return NumberValue(F(args.number(0)));
}

template <NumberOrError (*F)(double)>
Result Rule(Arguments& args) {
  NumberOrError r = F(args.number(0));
  return r.ok() ? NumberValue(r.number()) : Value::Err(r.error());
}

double Sin(double x) { return Sine(x); }
double Cos(double x) { return Cosine(x); }
double Tan(double x) { return Tangent(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Atan(double x) { return std::atan(x); }
double Asinh(double x) { return std::asinh(x); }

// ASIN and ACOS of -1 to 1, ACOSH of 1 or more, ATANH of less than 1 in size; #NUM! beyond.
NumberOrError Asin(double x) {
  if (!(std::fabs(x) <= 1)) return Error::kNum;
  return std::asin(x);
}
NumberOrError Acos(double x) {
  if (!(std::fabs(x) <= 1)) return Error::kNum;
  return std::acos(x);
}
NumberOrError Acosh(double x) {
  if (!(x >= 1)) return Error::kNum;
  return std::acosh(x);
}
NumberOrError Atanh(double x) {
  if (!(std::fabs(x) < 1)) return Error::kNum;
  return std::atanh(x);
}
double AcotOf(double x) { return Acot(x); }

// https://support.microsoft.com/en-us/excel/atan2-function: ATAN2(x_num, y_num), the angle of
// the point (x, y) in (-pi, pi]; #DIV/0! at the origin.
Result Atan2(Arguments& args) {
  const double x = args.number(0), y = args.number(1);
  if (x == 0 && y == 0) return Result::Err(Error::kDiv0);
  return NumberValue(std::atan2(y, x));
}

// https://support.microsoft.com/en-us/excel/radians-function and degrees-function
double Radians(double x) { return x * (std::numbers::pi / 180); }
double Degrees(double x) { return x * (180 / std::numbers::pi); }

constexpr ArgRule kNumber = arg::Number();

const FunctionEntry kFunctions[] = {
    // https://support.microsoft.com/en-us/excel/acos-function
    {"ACOS", 1, 1, {kNumber}, 0, false, Rule<Acos>},
    // https://support.microsoft.com/en-us/excel/acosh-function
    {"ACOSH", 1, 1, {kNumber}, 0, false, Rule<Acosh>},
    // https://support.microsoft.com/en-us/excel/acot-function
    {"ACOT", 1, 1, {kNumber}, 0, false, Plain<AcotOf>},
    // https://support.microsoft.com/en-us/excel/acoth-function
    {"ACOTH", 1, 1, {kNumber}, 0, false, Rule<Acoth>},
    // https://support.microsoft.com/en-us/excel/asin-function
    {"ASIN", 1, 1, {kNumber}, 0, false, Rule<Asin>},
    // https://support.microsoft.com/en-us/excel/asinh-function
    {"ASINH", 1, 1, {kNumber}, 0, false, Plain<Asinh>},
    // https://support.microsoft.com/en-us/excel/atan-function
    {"ATAN", 1, 1, {kNumber}, 0, false, Plain<Atan>},
    {"ATAN2", 2, 2, {kNumber, kNumber}, 0, false, Atan2},
    // https://support.microsoft.com/en-us/excel/atanh-function
    {"ATANH", 1, 1, {kNumber}, 0, false, Rule<Atanh>},
    // https://support.microsoft.com/en-us/excel/cos-function
    {"COS", 1, 1, {kNumber}, 0, false, Circular<Cos, kCosine>},
    // https://support.microsoft.com/en-us/excel/cosh-function
    {"COSH", 1, 1, {kNumber}, 0, false, Plain<Cosh>},
    // https://support.microsoft.com/en-us/excel/cot-function
    {"COT", 1, 1, {kNumber}, 0, false, CircularRule<Cot, kSine | kCosine>},
    // https://support.microsoft.com/en-us/excel/coth-function
    {"COTH", 1, 1, {kNumber}, 0, false, Rule<Coth>},
    // https://support.microsoft.com/en-us/excel/csc-function
    {"CSC", 1, 1, {kNumber}, 0, false, CircularRule<Csc, kSine>},
    // https://support.microsoft.com/en-us/excel/csch-function
    {"CSCH", 1, 1, {kNumber}, 0, false, Rule<Csch>},
    {"DEGREES", 1, 1, {kNumber}, 0, false, Plain<Degrees>},
    {"RADIANS", 1, 1, {kNumber}, 0, false, Plain<Radians>},
    // https://support.microsoft.com/en-us/excel/sec-function
    {"SEC", 1, 1, {kNumber}, 0, false, CircularRule<Sec, kCosine>},
    // https://support.microsoft.com/en-us/excel/sech-function
    {"SECH", 1, 1, {kNumber}, 0, false, Rule<Sech>},
    // https://support.microsoft.com/en-us/excel/sin-function
    {"SIN", 1, 1, {kNumber}, 0, false, Circular<Sin, kSine>},
    // https://support.microsoft.com/en-us/excel/sinh-function
    {"SINH", 1, 1, {kNumber}, 0, false, Plain<Sinh>},
    // https://support.microsoft.com/en-us/excel/tan-function
    {"TAN", 1, 1, {kNumber}, 0, false, Circular<Tan, kSine | kCosine>},
    // https://support.microsoft.com/en-us/excel/tanh-function
    {"TANH", 1, 1, {kNumber}, 0, false, Plain<Tanh>},
};

}  // namespace

std::span<const FunctionEntry> TrigonometryFunctions() { return kFunctions; }

}  // namespace corvatel::engine
