// The engineering functions: COMPLEX and the IM* family, BESSELI/J/K/Y, the conversions between
// bases 2, 8, 10 and 16, the BIT* functions, DELTA, GESTEP and CONVERT, on engine/rules'
// complex_number, bessel, number_bases, bits and unit_conversion rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/bessel.h"
#include "engine/rules/bits.h"
#include "engine/rules/complex_number.h"
#include "engine/rules/number_bases.h"
#include "engine/rules/number_text.h"
#include "engine/rules/unit_conversion.h"

namespace corvatel::engine {

namespace {

// A complex number's argument as the IM* functions read it: a text as it is, a number written
// as a text context writes it (IMREAL(5) is IMREAL("5")), an empty cell as "". Excel's pages do
// not say how TRUE or FALSE reads, and the engine refuses them.
// https://support.microsoft.com/en-us/excel/imreal-function
std::optional<Error> ComplexArgument(Arguments& args, const Value& v, std::string& text) {
  switch (v.kind()) {
    case Value::Kind::kError:
      return v.error();
    case Value::Kind::kBoolean:
      Refuse(args, "TRUE or FALSE as a complex number, whose reading Excel does not document");
    case Value::Kind::kNumber:
      text = NumberToText(v.number());
      return std::nullopt;
    case Value::Kind::kText:
      text = v.text();
      return std::nullopt;
    default:
      text.clear();
      return std::nullopt;
  }
}

// The complex arguments from `first` to `last` (exclusive), read from the left so that the
// leftmost error wins.
std::optional<Error> ComplexArguments(Arguments& args, int first, int last,
                                      std::vector<std::string>& texts) {
  for (int i = first; i < last; ++i) {
    texts.emplace_back();
    if (i >= args.count()) continue;
    if (auto e = ComplexArgument(args, args.GetValue(i), texts.back())) return e;
  }
  return std::nullopt;
}

// A number the complex functions and CONVERT take (COMPLEX's parts, IMPOWER's power): their
// pages do not say how TRUE and FALSE read, and the engine refuses them.
std::optional<Error> NumberNotLogical(Arguments& args, int index, double& number) {
  Value v = args.GetValue(index);
  if (v.is_boolean())
    Refuse(args, "TRUE or FALSE as a number, whose reading Excel does not document");
  NumberOrError n = ToNumber(v);
  if (!n.ok()) return n.error();
  number = n.number();
  return std::nullopt;
}

// https://support.microsoft.com/en-us/excel/complex-function: suffix "i" when left out.
Result ComplexFunction(Arguments& args) {
  double real = 0, imaginary = 0;
  if (auto e = NumberNotLogical(args, 0, real)) return Result::Err(*e);
  if (auto e = NumberNotLogical(args, 1, imaginary)) return Result::Err(*e);
  std::string suffix = "i";
  if (args.count() > 2) {
    Value v = args.GetValue(2);
    if (v.is_error()) return v;
    if (!v.is_text() && !v.is_empty()) return Result::Err(Error::kValue);
    suffix = v.is_text() ? v.text() : "";
  }
  return Complex(real, imaginary, suffix);
}

// The functions of one complex number, giving a number or a complex number.
template <typename R, R (*F)(std::string_view)>
Result OfComplex(Arguments& args) {
  std::string text;
  if (auto e = ComplexArgument(args, args.GetValue(0), text)) return Result::Err(*e);
  if constexpr (std::is_same_v<R, NumberOrError>)
    return F(text).ToValue();
  else
    return F(text);
}
template <NumberOrError (*F)(std::string_view)>
constexpr FunctionImpl kToNumber = OfComplex<NumberOrError, F>;
template <Value (*F)(std::string_view)>
constexpr FunctionImpl kToComplex = OfComplex<Value, F>;

// IMSUB and IMDIV.
template <Value (*F)(std::string_view, std::string_view)>
Result OfTwoComplex(Arguments& args) {
  std::vector<std::string> texts;
  if (auto e = ComplexArguments(args, 0, 2, texts)) return Result::Err(*e);
  return F(texts[0], texts[1]);
}

// https://support.microsoft.com/en-us/excel/impower-function
Result ImPowerFunction(Arguments& args) {
  std::string text;
  if (auto e = ComplexArgument(args, args.GetValue(0), text)) return Result::Err(*e);
  double power = 0;
  if (auto e = NumberNotLogical(args, 1, power)) return Result::Err(*e);
  return ImPower(text, power);
}

// IMSUM and IMPRODUCT: every argument a complex number or a range of them; a range of one cell
// reads as that cell does. The pages do not say how empty cells and booleans in a larger range
// read, and the engine refuses them.
// https://support.microsoft.com/en-us/excel/imsum-function
template <Value (*F)(std::span<const std::string_view>)>
Result OfComplexList(Arguments& args) {
  std::vector<std::string> texts;
  std::vector<Value> values;
  for (int i = 0; i < args.count(); ++i) {
    values.clear();
    ForEachValue(args.cells(), args.Get(i), true, [&](const Value& v) {
      values.push_back(v);
      return true;
    });
    for (const Value& v : values) {
      if (values.size() > 1 && (v.is_empty() || v.is_boolean()))
        Refuse(args,
               "an empty cell or a boolean in a range, whose reading Excel does not document");
      texts.emplace_back();
      if (auto e = ComplexArgument(args, v, texts.back())) return Result::Err(*e);
    }
  }
  std::vector<std::string_view> views(texts.begin(), texts.end());
  return F(views);
}

// https://support.microsoft.com/en-us/excel/besselj-function and BESSELI's, BESSELK's and
// BESSELY's pages.
// Beyond the order kMostOrder, which no saved result reaches, the engine refuses rather than
// run the recurrences that long.
constexpr double kMostOrder = 100000;

template <NumberOrError (*F)(double, double)>
Result Bessel(Arguments& args) {
  const double x = args.number(0), n = args.number(1);
  if (n > kMostOrder) Refuse(args, "an order above 100,000, beyond Excel's saved results");
  if (F == BesselJ && !BesselJReproducesExcel(x, n))
    Refuse(args,
           "J1 at |x| >= 8, where Excel's own approximation differs from the exact value by up to "
           "1e-5 relative and is not known");
  return F(x, n).ToValue();
}

// BIN2DEC, OCT2DEC and HEX2DEC.
template <NumberOrError (*F)(std::string_view)>
Result ToDecimal(Arguments& args) {
  return F(args.text(0)).ToValue();
}

// The places of the conversions to base 2, 8 and 16: nullopt when left out.
std::optional<double> Places(const Arguments& args) {
  return args.count() > 1 ? std::optional<double>(args.number(1)) : std::nullopt;
}

// DEC2BIN, DEC2OCT and DEC2HEX.
template <Value (*F)(double, std::optional<double>)>
Result FromDecimal(Arguments& args) {
  return F(args.number(0), Places(args));
}

// BIN2OCT, HEX2BIN and the others between bases 2, 8 and 16.
template <Value (*F)(std::string_view, std::optional<double>)>
Result BetweenBases(Arguments& args) {
  return F(args.text(0), Places(args));
}

// BITAND, BITOR, BITXOR, BITLSHIFT and BITRSHIFT.
// https://support.microsoft.com/en-us/excel/bitand-function
template <NumberOrError (*F)(double, double)>
Result Bits(Arguments& args) {
  return F(args.number(0), args.number(1)).ToValue();
}

// https://support.microsoft.com/en-us/excel/delta-function and
// https://support.microsoft.com/en-us/excel/gestep-function: the second number 0 when left out.
template <double (*F)(double, double)>
Result Compare(Arguments& args) {
  return Value::Number(F(args.number(0), args.number(1)));
}

// https://support.microsoft.com/en-us/excel/convert-function: the page does not say how TRUE
// and FALSE read, as the number or as a unit, and the engine refuses them.
Result ConvertFunction(Arguments& args) {
  double number = 0;
  if (auto e = NumberNotLogical(args, 0, number)) return Result::Err(*e);
  std::string units[2];
  for (int i = 0; i < 2; ++i) {
    Value v = args.GetValue(i + 1);
    if (v.is_error()) return v;
    if (v.is_boolean())
      Refuse(args, "TRUE or FALSE as a unit, whose reading Excel does not document");
    units[i] = ToText(v);
  }
  std::optional<NumberOrError> result = Convert(number, units[0], units[1]);
  if (!result)
    Refuse(args,
           "a prefix on a unit of time other than the second, which Excel's table leaves open");
  return result->ToValue();
}

// The Analysis ToolPak's numbers and texts: TRUE and FALSE are #VALUE!.
constexpr ArgRule kNumber = arg::Number().NoLogical();
constexpr ArgRule kText = arg::Text().NoLogical();
// The complex numbers and the arguments read as their bodies say.
constexpr ArgRule kComplex = arg::Value();
// The BIT* functions read TRUE as 1.
constexpr ArgRule kBitNumber = arg::Number();

const FunctionEntry kFunctions[] = {
    {"BESSELI", 2, 2, {kNumber, kNumber}, 0, false, Bessel<BesselI>},
    {"BESSELJ", 2, 2, {kNumber, kNumber}, 0, false, Bessel<BesselJ>},
    {"BESSELK", 2, 2, {kNumber, kNumber}, 0, false, Bessel<BesselK>},
    {"BESSELY", 2, 2, {kNumber, kNumber}, 0, false, Bessel<BesselY>},
    // https://support.microsoft.com/en-us/excel/bin2dec-function and the eleven others.
    {"BIN2DEC", 1, 1, {kText}, 0, false, ToDecimal<Bin2Dec>},
    {"BIN2HEX", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Bin2Hex>},
    {"BIN2OCT", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Bin2Oct>},
    {"BITAND", 2, 2, {kBitNumber, kBitNumber}, 0, false, Bits<BitAnd>},
    {"BITLSHIFT", 2, 2, {kBitNumber, kBitNumber}, 0, false, Bits<BitLShift>},
    {"BITOR", 2, 2, {kBitNumber, kBitNumber}, 0, false, Bits<BitOr>},
    {"BITRSHIFT", 2, 2, {kBitNumber, kBitNumber}, 0, false, Bits<BitRShift>},
    {"BITXOR", 2, 2, {kBitNumber, kBitNumber}, 0, false, Bits<BitXor>},
    {"COMPLEX", 2, 3, {kComplex, kComplex, kComplex}, 0, false, ComplexFunction},
    {"CONVERT", 3, 3, {kComplex, kComplex, kComplex}, 0, false, ConvertFunction},
    {"DEC2BIN", 1, 2, {kNumber, kNumber}, 0, false, FromDecimal<Dec2Bin>},
    {"DEC2HEX", 1, 2, {kNumber, kNumber}, 0, false, FromDecimal<Dec2Hex>},
    {"DEC2OCT", 1, 2, {kNumber, kNumber}, 0, false, FromDecimal<Dec2Oct>},
    {"DELTA", 1, 2, {kNumber, kNumber}, 0, false, Compare<Delta>},
    {"GESTEP", 1, 2, {kNumber, kNumber}, 0, false, Compare<GeStep>},
    {"HEX2BIN", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Hex2Bin>},
    {"HEX2DEC", 1, 1, {kText}, 0, false, ToDecimal<Hex2Dec>},
    {"HEX2OCT", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Hex2Oct>},
    {"IMABS", 1, 1, {kComplex}, 0, false, kToNumber<ImAbs>},
    {"IMAGINARY", 1, 1, {kComplex}, 0, false, kToNumber<Imaginary>},
    {"IMARGUMENT", 1, 1, {kComplex}, 0, false, kToNumber<ImArgument>},
    {"IMCONJUGATE", 1, 1, {kComplex}, 0, false, kToComplex<ImConjugate>},
    {"IMCOS", 1, 1, {kComplex}, 0, false, kToComplex<ImCos>},
    {"IMCOSH", 1, 1, {kComplex}, 0, false, kToComplex<ImCosh>},
    {"IMCOT", 1, 1, {kComplex}, 0, false, kToComplex<ImCot>},
    {"IMCSC", 1, 1, {kComplex}, 0, false, kToComplex<ImCsc>},
    {"IMCSCH", 1, 1, {kComplex}, 0, false, kToComplex<ImCsch>},
    {"IMDIV", 2, 2, {kComplex, kComplex}, 0, false, OfTwoComplex<ImDiv>},
    {"IMEXP", 1, 1, {kComplex}, 0, false, kToComplex<ImExp>},
    {"IMLN", 1, 1, {kComplex}, 0, false, kToComplex<ImLn>},
    {"IMLOG10", 1, 1, {kComplex}, 0, false, kToComplex<ImLog10>},
    {"IMLOG2", 1, 1, {kComplex}, 0, false, kToComplex<ImLog2>},
    {"IMPOWER", 2, 2, {kComplex, kComplex}, 0, false, ImPowerFunction},
    {"IMPRODUCT", 1, 255, {arg::Any()}, 1, false, OfComplexList<ImProduct>},
    {"IMREAL", 1, 1, {kComplex}, 0, false, kToNumber<ImReal>},
    {"IMSEC", 1, 1, {kComplex}, 0, false, kToComplex<ImSec>},
    {"IMSECH", 1, 1, {kComplex}, 0, false, kToComplex<ImSech>},
    {"IMSIN", 1, 1, {kComplex}, 0, false, kToComplex<ImSin>},
    {"IMSINH", 1, 1, {kComplex}, 0, false, kToComplex<ImSinh>},
    {"IMSQRT", 1, 1, {kComplex}, 0, false, kToComplex<ImSqrt>},
    {"IMSUB", 2, 2, {kComplex, kComplex}, 0, false, OfTwoComplex<ImSub>},
    {"IMSUM", 1, 255, {arg::Any()}, 1, false, OfComplexList<ImSum>},
    {"IMTAN", 1, 1, {kComplex}, 0, false, kToComplex<ImTan>},
    {"OCT2BIN", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Oct2Bin>},
    {"OCT2DEC", 1, 1, {kText}, 0, false, ToDecimal<Oct2Dec>},
    {"OCT2HEX", 1, 2, {kText, kNumber}, 0, false, BetweenBases<Oct2Hex>},
};

}  // namespace

std::span<const FunctionEntry> EngineeringFunctions() { return kFunctions; }

}  // namespace corvatel::engine
