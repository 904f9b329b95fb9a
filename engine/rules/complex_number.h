// Excel's complex-number functions, COMPLEX and the IM* family, on complex numbers written
// as texts: "3+4i", "1-2j", "5", "-i", "2.5E-3i". A text that is not of that form gives
// #NUM!; the empty text reads as 0, as an empty cell does. Results are written as Excel
// writes them: each part with at most 15 significant digits in the form number_text.h
// describes, a part that is 0 left out ("5", "4i", "0"), a coefficient of 1 written as the
// suffix alone ("1+i", "-j"), and the suffix of the arguments kept ("i" when none has one).
//
// The arguments arrive as texts: a caller passing a number writes it with NumberToText
// first, as Excel reads IMREAL(5) as IMREAL("5").
#ifndef CORVATEL_ENGINE_RULES_COMPLEX_NUMBER_H_
#define CORVATEL_ENGINE_RULES_COMPLEX_NUMBER_H_

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/rules/number_or_error.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// A complex number read from its text, and the suffix it was written with: 'i', 'j', or 0
// for a text without one (a real number).
struct ComplexText {
  std::complex<double> number;
  char suffix = 0;
};

// nullopt for a text not of the form x+yi / x+yj.
std::optional<ComplexText> ParseComplex(std::string_view text);

// The text Excel writes for the number. REQUIRES: suffix is 'i' or 'j'; both parts finite.
std::string FormatComplex(std::complex<double> number, char suffix = 'i');

// COMPLEX: #VALUE! for a suffix other than "i", "j" or "" (lowercase only).
Value Complex(double real, double imaginary, std::string_view suffix = "i");

NumberOrError ImReal(std::string_view inumber);
NumberOrError Imaginary(std::string_view inumber);
NumberOrError ImAbs(std::string_view inumber);
// The angle in radians, in (-pi, pi]; #DIV/0! for 0.
NumberOrError ImArgument(std::string_view inumber);
Value ImConjugate(std::string_view inumber);

// IMSUM and IMPRODUCT take any number of arguments; #VALUE! when some are written with "i"
// and others with "j".
Value ImSum(std::span<const std::string_view> inumbers);
Value ImProduct(std::span<const std::string_view> inumbers);
Value ImSub(std::string_view inumber1, std::string_view inumber2);
// #NUM! for a divisor of 0.
Value ImDiv(std::string_view inumber1, std::string_view inumber2);
// In polar form, as Excel computes it: IMPOWER("i",2) is "-1+1.22464679914735E-16i".
// #NUM! for 0 to a power that is not positive.
Value ImPower(std::string_view inumber, double number);
Value ImSqrt(std::string_view inumber);

// #NUM! for 0 (the logarithms) and at the poles of IMCOT, IMCSC and IMCSCH.
Value ImExp(std::string_view inumber);
Value ImLn(std::string_view inumber);
Value ImLog10(std::string_view inumber);
Value ImLog2(std::string_view inumber);
Value ImSin(std::string_view inumber);
Value ImCos(std::string_view inumber);
Value ImTan(std::string_view inumber);
Value ImSec(std::string_view inumber);
Value ImCsc(std::string_view inumber);
Value ImCot(std::string_view inumber);
Value ImSinh(std::string_view inumber);
Value ImCosh(std::string_view inumber);
Value ImSech(std::string_view inumber);
Value ImCsch(std::string_view inumber);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_COMPLEX_NUMBER_H_
