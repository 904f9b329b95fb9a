// Excel's conversions between binary, octal, decimal and hexadecimal: BIN2DEC, BIN2HEX,
// BIN2OCT, DEC2BIN, DEC2HEX, DEC2OCT, HEX2BIN, HEX2DEC, HEX2OCT, OCT2BIN, OCT2DEC, OCT2HEX.
// A number in base 2, 8 or 16 is a text of at most 10 digits (hexadecimal in either case;
// the empty text is 0) in two's complement: a 10-digit text whose top bit is set is negative,
// and a negative result is written in 10 digits ("1111111111" is -1 in binary). So binary
// spans -512..511, octal -536,870,912..536,870,911 and hexadecimal
// -549,755,813,888..549,755,813,887; a result beyond the target's span gives #NUM!, as does a
// text with another digit.
//
// `places` pads a non-negative result with leading zeros; it is truncated, and gives #NUM!
// outside 1..10 or when the result needs more digits. A negative result ignores it (once it
// is valid). nullopt is an omitted `places`; an empty argument is 0, so #NUM!.
//
// A number passed where a text is expected is written with NumberToText first (BIN2DEC(1010)
// reads "1010"); a decimal number is truncated.
#ifndef CORVATEL_ENGINE_RULES_NUMBER_BASES_H_
#define CORVATEL_ENGINE_RULES_NUMBER_BASES_H_

#include <optional>
#include <string_view>

#include "engine/rules/number_or_error.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// REQUIRES: base is 2, 8 or 16.
NumberOrError BaseToDecimal(std::string_view number, int base);
// REQUIRES: base is 2, 8 or 16.
Value DecimalToBase(double number, int base, std::optional<double> places = std::nullopt);
// REQUIRES: from_base and to_base are 2, 8 or 16.
Value BaseToBase(std::string_view number, int from_base, int to_base,
                 std::optional<double> places = std::nullopt);

// https://support.microsoft.com/en-us/excel/bin2dec-function and the eleven others.
inline NumberOrError Bin2Dec(std::string_view number) { return BaseToDecimal(number, 2); }
inline NumberOrError Oct2Dec(std::string_view number) { return BaseToDecimal(number, 8); }
inline NumberOrError Hex2Dec(std::string_view number) { return BaseToDecimal(number, 16); }
inline Value Dec2Bin(double number, std::optional<double> places = std::nullopt) {
  return DecimalToBase(number, 2, places);
}
inline Value Dec2Oct(double number, std::optional<double> places = std::nullopt) {
  return DecimalToBase(number, 8, places);
}
inline Value Dec2Hex(double number, std::optional<double> places = std::nullopt) {
  return DecimalToBase(number, 16, places);
}
inline Value Bin2Oct(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 2, 8, places);
}
inline Value Bin2Hex(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 2, 16, places);
}
inline Value Oct2Bin(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 8, 2, places);
}
inline Value Oct2Hex(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 8, 16, places);
}
inline Value Hex2Bin(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 16, 2, places);
}
inline Value Hex2Oct(std::string_view number, std::optional<double> places = std::nullopt) {
  return BaseToBase(number, 16, 8, places);
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_NUMBER_BASES_H_
