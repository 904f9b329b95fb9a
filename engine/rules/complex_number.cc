#include "engine/rules/complex_number.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/rules/number_text.h"
#include "engine/rules/sine.h"

namespace corvatel::engine {
namespace {

using Cx = std::complex<double>;

bool IsSuffix(char c) { return c == 'i' || c == 'j'; }

// An unsigned decimal number at text[pos...]: digits with an optional point and exponent.
// std::from_chars would also take "inf" and "nan", which Excel does not.
std::optional<double> ReadUnsigned(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const char first = text[pos];
  if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  double number = 0;
  const char* begin = text.data() + pos;
  const std::from_chars_result read =
      std::from_chars(begin, text.data() + text.size(), number, std::chars_format::general);
  if (read.ec != std::errc()) return std::nullopt;
  pos += static_cast<std::size_t>(read.ptr - begin);
  return number;
}

bool Finite(Cx z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

Value Result(Cx z, char suffix) {
  if (!Finite(z)) return Value::Err(Error::kNum);
  return Value::Text(FormatComplex(z, suffix ? suffix : 'i'));
}

// One argument read, or the #NUM! it gives.
template <typename F>
Value Unary(std::string_view inumber, F f) {
  const std::optional<ComplexText> z = ParseComplex(inumber);
  if (!z) return Value::Err(Error::kNum);
  return Result(f(z->number), z->suffix);
}

// The suffix that arguments written with `a` and `b` give together; nullopt when they
// disagree.
std::optional<char> CombineSuffix(char a, char b) {
  if (a == 0) return b;
  if (b == 0 || a == b) return a;
  return std::nullopt;
}

// Two arguments read with their suffixes combined, then `f`; f returns nullopt for #NUM!.
template <typename F>
Value Binary(std::string_view inumber1, std::string_view inumber2, F f) {
  const std::optional<ComplexText> a = ParseComplex(inumber1);
  const std::optional<ComplexText> b = ParseComplex(inumber2);
  if (!a || !b) return Value::Err(Error::kNum);
  const std::optional<char> suffix = CombineSuffix(a->suffix, b->suffix);
  if (!suffix) return Value::Err(Error::kValue);
  const std::optional<Cx> z = f(a->number, b->number);
  if (!z) return Value::Err(Error::kNum);
  return Result(*z, *suffix);
}

template <typename F>
Value Fold(std::span<const std::string_view> inumbers, Cx start, F f) {
  Cx total = start;
  char suffix = 0;
  for (std::string_view text : inumbers) {
    const std::optional<ComplexText> z = ParseComplex(text);
    if (!z) return Value::Err(Error::kNum);
    const std::optional<char> combined = CombineSuffix(suffix, z->suffix);
    if (!combined) return Value::Err(Error::kValue);
    suffix = *combined;
    total = f(total, z->number);
  }
  return Result(total, suffix);
}

NumberOrError Number(std::string_view inumber, double (*part)(const ComplexText&)) {
  const std::optional<ComplexText> z = ParseComplex(inumber);
  if (!z) return Error::kNum;
  return part(*z);
}

// z to the power n as Excel takes it, in polar form: |z|^n (cos n*arg z + i sin n*arg z).
Cx PolarPower(Cx z, double n) {
  const double r = std::pow(std::abs(z), n);
  const double angle = n * std::atan2(z.imag(), z.real());
  return {r * Cosine(angle), r * Sine(angle)};
}

// The natural logarithm divided by `divisor`; 0 has none, #NUM!.
Value Logarithm(std::string_view inumber, double divisor) {
  return Unary(inumber, [divisor](Cx z) {
    if (z == Cx(0, 0)) return Cx(NAN, NAN);
    const Cx ln(std::log(std::abs(z)), std::atan2(z.imag(), z.real()));
    return ln / divisor;
  });
}

// 1 / f(z), #NUM! where f(z) is 0.
template <typename F>
Value Reciprocal(std::string_view inumber, F f) {
  return Unary(inumber, [f](Cx z) {
    const Cx w = f(z);
    if (w == Cx(0, 0)) return Cx(NAN, NAN);
    return Cx(1, 0) / w;
  });
}

}  // namespace

// Excel's forms "x+yi", "x-yj", "yi", "x", "i", "-j": each coefficient an unsigned decimal
// number with an optional sign, no spaces, and the suffix last and lowercase.
std::optional<ComplexText> ParseComplex(std::string_view text) {
  if (text.empty()) return ComplexText{};
  std::size_t pos = 0;
  double sign = 1;
  if (text[pos] == '+' || text[pos] == '-') sign = text[pos++] == '-' ? -1 : 1;
  const std::optional<double> first = ReadUnsigned(text, pos);
  if (!first) {
    // "i", "-j": a coefficient of 1.
    if (pos + 1 == text.size() && IsSuffix(text[pos])) return ComplexText{{0, sign}, text[pos]};
    return std::nullopt;
  }
  if (pos == text.size()) return ComplexText{{sign * *first, 0}, 0};
  if (IsSuffix(text[pos]) && pos + 1 == text.size())
    return ComplexText{{0, sign * *first}, text[pos]};
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  const double imaginary_sign = text[pos++] == '-' ? -1 : 1;
  const double imaginary = ReadUnsigned(text, pos).value_or(1);
  if (pos + 1 != text.size() || !IsSuffix(text[pos])) return std::nullopt;
  return ComplexText{{sign * *first, imaginary_sign * imaginary}, text[pos]};
}

std::string FormatComplex(std::complex<double> number, char suffix) {
  const std::string real = NumberToText(number.real());
  std::string imaginary = NumberToText(number.imag());
  if (imaginary == "0") return real;
  if (imaginary == "1") imaginary.clear();
  if (imaginary == "-1") imaginary = "-";
  imaginary += suffix;
  if (real == "0") return imaginary;
  return real + (imaginary[0] == '-' ? "" : "+") + imaginary;
}

// https://support.microsoft.com/en-us/excel/complex-function
Value Complex(double real, double imaginary, std::string_view suffix) {
  if (!(suffix.empty() || suffix == "i" || suffix == "j")) return Value::Err(Error::kValue);
  return Result({real, imaginary}, suffix.empty() ? 'i' : suffix[0]);
}

// https://support.microsoft.com/en-us/excel/imreal-function
NumberOrError ImReal(std::string_view inumber) {
  return Number(inumber, [](const ComplexText& z) { return z.number.real(); });
}

// https://support.microsoft.com/en-us/excel/imaginary-function
NumberOrError Imaginary(std::string_view inumber) {
  return Number(inumber, [](const ComplexText& z) { return z.number.imag(); });
}

// https://support.microsoft.com/en-us/excel/imabs-function
NumberOrError ImAbs(std::string_view inumber) {
  return Number(inumber, [](const ComplexText& z) { return std::abs(z.number); });
}

// https://support.microsoft.com/en-us/excel/imargument-function
NumberOrError ImArgument(std::string_view inumber) {
  const std::optional<ComplexText> z = ParseComplex(inumber);
  if (!z) return Error::kNum;
  if (z->number == Cx(0, 0)) return Error::kDiv0;
  return std::atan2(z->number.imag(), z->number.real());
}

// https://support.microsoft.com/en-us/excel/imconjugate-function
Value ImConjugate(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return std::conj(z); });
}

// https://support.microsoft.com/en-us/excel/imsum-function
Value ImSum(std::span<const std::string_view> inumbers) {
  return Fold(inumbers, Cx(0, 0), [](Cx a, Cx b) { return a + b; });
}

// https://support.microsoft.com/en-us/excel/improduct-function
Value ImProduct(std::span<const std::string_view> inumbers) {
  return Fold(inumbers, Cx(1, 0), [](Cx a, Cx b) {
    return Cx(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
  });
}

// https://support.microsoft.com/en-us/excel/imsub-function
Value ImSub(std::string_view inumber1, std::string_view inumber2) {
  return Binary(inumber1, inumber2, [](Cx a, Cx b) -> std::optional<Cx> { return a - b; });
}

// https://support.microsoft.com/en-us/excel/imdiv-function
Value ImDiv(std::string_view inumber1, std::string_view inumber2) {
  return Binary(inumber1, inumber2, [](Cx a, Cx b) -> std::optional<Cx> {
    const double norm = b.real() * b.real() + b.imag() * b.imag();
    if (norm == 0) return std::nullopt;
    return Cx((a.real() * b.real() + a.imag() * b.imag()) / norm,
              (a.imag() * b.real() - a.real() * b.imag()) / norm);
  });
}

// https://support.microsoft.com/en-us/excel/impower-function
Value ImPower(std::string_view inumber, double number) {
  return Unary(inumber, [number](Cx z) {
    if (z == Cx(0, 0)) return number > 0 ? Cx(0, 0) : Cx(NAN, NAN);
    return PolarPower(z, number);
  });
}

// https://support.microsoft.com/en-us/excel/imsqrt-function: in polar form, so IMSQRT("-1")
// is "6.12323399573677E-17+i" in Excel.
Value ImSqrt(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return PolarPower(z, 0.5); });
}

// https://support.microsoft.com/en-us/excel/imexp-function
Value ImExp(std::string_view inumber) {
  return Unary(inumber, [](Cx z) {
    const double r = std::exp(z.real());
    return Cx(r * Cosine(z.imag()), r * Sine(z.imag()));
  });
}

// https://support.microsoft.com/en-us/excel/imln-function
Value ImLn(std::string_view inumber) { return Logarithm(inumber, 1); }
// https://support.microsoft.com/en-us/excel/imlog10-function
Value ImLog10(std::string_view inumber) { return Logarithm(inumber, std::numbers::ln10); }
// https://support.microsoft.com/en-us/excel/imlog2-function
Value ImLog2(std::string_view inumber) { return Logarithm(inumber, std::numbers::ln2); }

// https://support.microsoft.com/en-us/excel/imsin-function
Value ImSin(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return Sine(z); });
}
// https://support.microsoft.com/en-us/excel/imcos-function
Value ImCos(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return Cosine(z); });
}
// https://support.microsoft.com/en-us/excel/imtan-function
Value ImTan(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return Tangent(z); });
}
// https://support.microsoft.com/en-us/excel/imsec-function
Value ImSec(std::string_view inumber) {
  return Reciprocal(inumber, [](Cx z) { return Cosine(z); });
}
// https://support.microsoft.com/en-us/excel/imcsc-function
Value ImCsc(std::string_view inumber) {
  return Reciprocal(inumber, [](Cx z) { return Sine(z); });
}
// https://support.microsoft.com/en-us/excel/imcot-function
Value ImCot(std::string_view inumber) {
  return Reciprocal(inumber, [](Cx z) { return Tangent(z); });
}
// https://support.microsoft.com/en-us/excel/imsinh-function
Value ImSinh(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return std::sinh(z); });
}
// https://support.microsoft.com/en-us/excel/imcosh-function
Value ImCosh(std::string_view inumber) {
  return Unary(inumber, [](Cx z) { return std::cosh(z); });
}
// https://support.microsoft.com/en-us/excel/imsech-function
Value ImSech(std::string_view inumber) {
  return Reciprocal(inumber, [](Cx z) { return std::cosh(z); });
}
// https://support.microsoft.com/en-us/excel/imcsch-function
Value ImCsch(std::string_view inumber) {
  return Reciprocal(inumber, [](Cx z) { return std::sinh(z); });
}

}  // namespace corvatel::engine
