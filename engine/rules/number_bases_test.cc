#include "engine/rules/number_bases.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace corvatel::engine {
namespace {

using Convert = std::function<Value(std::string_view, std::optional<double>)>;

Value Decimal(std::string_view number, int base) {
  return BaseToDecimal(number, base).ToValue();
}

TEST(NumberBasesTest, AgreesWithExcel) {
  const std::map<std::string_view, Convert> functions = {
      {"BIN2DEC", [](std::string_view n, auto) { return Decimal(n, 2); }},
      {"OCT2DEC", [](std::string_view n, auto) { return Decimal(n, 8); }},
      {"HEX2DEC", [](std::string_view n, auto) { return Decimal(n, 16); }},
      {"DEC2BIN", [](std::string_view n, auto p) { return Dec2Bin(std::stod(std::string(n)), p); }},
      {"DEC2OCT", [](std::string_view n, auto p) { return Dec2Oct(std::stod(std::string(n)), p); }},
      {"DEC2HEX", [](std::string_view n, auto p) { return Dec2Hex(std::stod(std::string(n)), p); }},
      {"BIN2OCT", Bin2Oct}, {"BIN2HEX", Bin2Hex}, {"OCT2BIN", Oct2Bin},
      {"OCT2HEX", Oct2Hex}, {"HEX2BIN", Hex2Bin}, {"HEX2OCT", Hex2Oct},
  };
  struct Case {
    const char* function;
    const char* number;  // a decimal number for DEC2...
    std::optional<double> places;
    Value expected;
  };
  const Case cases[] = {
      // Microsoft's examples.
      {"BIN2DEC", "1100100", std::nullopt, Value::Number(100)},
      {"BIN2DEC", "1111111111", std::nullopt, Value::Number(-1)},
      {"BIN2HEX", "11111011", 4, Value::Text("00FB")},
      {"BIN2HEX", "1110", std::nullopt, Value::Text("E")},
      {"BIN2HEX", "1111111111", std::nullopt, Value::Text("FFFFFFFFFF")},
      {"BIN2OCT", "1001", 3, Value::Text("011")},
      {"BIN2OCT", "1100100", std::nullopt, Value::Text("144")},
      {"BIN2OCT", "1111111111", std::nullopt, Value::Text("7777777777")},
      {"DEC2BIN", "9", 4, Value::Text("1001")},
      {"DEC2BIN", "-100", std::nullopt, Value::Text("1110011100")},
      {"DEC2HEX", "100", 4, Value::Text("0064")},
      {"DEC2HEX", "-54", std::nullopt, Value::Text("FFFFFFFFCA")},
      {"DEC2HEX", "28", std::nullopt, Value::Text("1C")},
      {"DEC2HEX", "64", 1, Value::Err(Error::kNum)},
      {"DEC2OCT", "58", 3, Value::Text("072")},
      {"DEC2OCT", "-100", std::nullopt, Value::Text("7777777634")},
      {"HEX2BIN", "F", 8, Value::Text("00001111")},
      {"HEX2BIN", "B7", std::nullopt, Value::Text("10110111")},
      {"HEX2BIN", "FFFFFFFFFF", std::nullopt, Value::Text("1111111111")},
      {"HEX2DEC", "A5", std::nullopt, Value::Number(165)},
      {"HEX2DEC", "FFFFFFFF5B", std::nullopt, Value::Number(-165)},
      {"HEX2DEC", "3DA408B9", std::nullopt, Value::Number(1034160313)},
      {"HEX2OCT", "F", 3, Value::Text("017")},
      {"HEX2OCT", "3B4E", std::nullopt, Value::Text("35516")},
      {"HEX2OCT", "FFFFFFFF00", std::nullopt, Value::Text("7777777400")},
      {"OCT2BIN", "3", 3, Value::Text("011")},
      {"OCT2BIN", "7777777000", std::nullopt, Value::Text("1000000000")},
      {"OCT2DEC", "54", std::nullopt, Value::Number(44)},
      {"OCT2DEC", "7777777533", std::nullopt, Value::Number(-165)},
      {"OCT2HEX", "100", 4, Value::Text("0040")},
      {"OCT2HEX", "7777777533", std::nullopt, Value::Text("FFFFFFFF5B")},
      // What Excel saved.
      {"BIN2DEC", "1100100", std::nullopt, Value::Number(100)},
      {"BIN2DEC", "2.3", std::nullopt, Value::Err(Error::kNum)},
      {"BIN2DEC", "-1", std::nullopt, Value::Err(Error::kNum)},
      {"BIN2DEC", "111011011", std::nullopt, Value::Number(475)},
      {"BIN2DEC", "11", std::nullopt, Value::Number(3)},
      {"BIN2DEC", "1100000", std::nullopt, Value::Number(96)},
      {"BIN2DEC", "1110", std::nullopt, Value::Number(14)},
      {"BIN2DEC", "0011", std::nullopt, Value::Number(3)},
      {"BIN2DEC", "00", std::nullopt, Value::Number(0)},
      {"BIN2HEX", "1100100", 3, Value::Text("064")},
      {"BIN2HEX", "3", std::nullopt, Value::Err(Error::kNum)},
      {"BIN2HEX", "1111111110", 4, Value::Text("FFFFFFFFFE")},
      {"BIN2HEX", "111111111", std::nullopt, Value::Text("1FF")},
      {"BIN2HEX", "1100011011", -2, Value::Err(Error::kNum)},
      {"BIN2HEX", "1100011011", 10, Value::Text("FFFFFFFF1B")},
      {"BIN2HEX", "11", 4, Value::Text("0003")},
      {"BIN2HEX", "111111", std::nullopt, Value::Text("3F")},
      {"BIN2HEX", "11111011", 4, Value::Text("00FB")},
      {"BIN2OCT", "1100100", 3, Value::Text("144")},
      {"BIN2OCT", "1111111111", 4, Value::Text("7777777777")},
      {"BIN2OCT", "1000000000", 4, Value::Text("7777777000")},
      {"BIN2OCT", "1100011011", 400, Value::Err(Error::kNum)},
      {"BIN2OCT", "111", 4, Value::Text("0007")},
      {"BIN2OCT", "11111011", 4, Value::Text("0373")},
      {"BIN2OCT", "00002", std::nullopt, Value::Err(Error::kNum)},
      {"BIN2OCT", "7777777001", std::nullopt, Value::Err(Error::kNum)},
      {"BIN2OCT", "", std::nullopt, Value::Text("0")},
      {"DEC2BIN", "1", std::nullopt, Value::Text("1")},
      {"DEC2BIN", "243", 3, Value::Err(Error::kNum)},
      {"DEC2BIN", "511", std::nullopt, Value::Text("111111111")},
      {"DEC2BIN", "511.9", std::nullopt, Value::Text("111111111")},
      {"DEC2BIN", "-513", 2, Value::Err(Error::kNum)},
      {"DEC2BIN", "123", 11, Value::Err(Error::kNum)},
      {"DEC2BIN", "-100", std::nullopt, Value::Text("1110011100")},
      {"DEC2BIN", "536870911", 10, Value::Err(Error::kNum)},
      {"DEC2HEX", "1", std::nullopt, Value::Text("1")},
      {"DEC2HEX", "243", std::nullopt, Value::Text("F3")},
      {"DEC2HEX", "512", std::nullopt, Value::Text("200")},
      {"DEC2HEX", "511.2", std::nullopt, Value::Text("1FF")},
      {"DEC2HEX", "-512", std::nullopt, Value::Text("FFFFFFFE00")},
      {"DEC2HEX", "0", std::nullopt, Value::Text("0")},
      {"DEC2HEX", "142", std::nullopt, Value::Text("8E")},
      {"DEC2HEX", "-1", std::nullopt, Value::Text("FFFFFFFFFF")},
      {"DEC2HEX", "536870912", std::nullopt, Value::Text("20000000")},
      {"DEC2OCT", "1", 4, Value::Text("0001")},
      {"DEC2OCT", "243", 3, Value::Text("363")},
      {"DEC2OCT", "512", 10, Value::Text("0000001000")},
      {"DEC2OCT", "511", 8, Value::Text("00000777")},
      {"DEC2OCT", "-511", std::nullopt, Value::Text("7777777001")},
      {"DEC2OCT", "-512.8", std::nullopt, Value::Text("7777777000")},
      {"DEC2OCT", "12", 0, Value::Err(Error::kNum)},
      {"DEC2OCT", "-100", 4, Value::Text("7777777634")},
      {"DEC2OCT", "536870911", 10, Value::Text("3777777777")},
      {"HEX2DEC", "1", std::nullopt, Value::Number(1)},
      {"HEX2DEC", "1D991", std::nullopt, Value::Number(121233)},
      {"HEX2DEC", "FFFFFFFE01", std::nullopt, Value::Number(-511)},
      {"HEX2DEC", "7B", std::nullopt, Value::Number(123)},
      {"HEX2DEC", "FFFFFFFF9C", std::nullopt, Value::Number(-100)},
      {"HEX2DEC", "20000000", std::nullopt, Value::Number(536870912)},
      {"HEX2DEC", "FFEF", std::nullopt, Value::Number(65519)},
      {"HEX2DEC", "FFF", std::nullopt, Value::Number(4095)},
      {"HEX2DEC", "FFFFFFFFF", std::nullopt, Value::Number(68719476735)},
      {"OCT2BIN", "776", std::nullopt, Value::Text("111111110")},
      {"OCT2BIN", "1", std::nullopt, Value::Text("1")},
      {"OCT2BIN", "-1", 2, Value::Err(Error::kNum)},
      {"OCT2BIN", "12", std::nullopt, Value::Text("1010")},
      {"OCT2BIN", "1500000", 2, Value::Err(Error::kNum)},
      {"OCT2BIN", "77", 10, Value::Text("0000111111")},
      {"OCT2BIN", "20", std::nullopt, Value::Text("10000")},
      {"OCT2BIN", "3000000000", 2, Value::Err(Error::kNum)},
      {"OCT2BIN", "7777777777", std::nullopt, Value::Text("1111111111")},
      {"HEX2BIN", "FE", 3, Value::Err(Error::kNum)},
      {"HEX2BIN", "FFEF", 9, Value::Err(Error::kNum)},
      {"HEX2BIN", "8", 4, Value::Text("1000")},
      {"HEX2BIN", "FFF", 4, Value::Err(Error::kNum)},
      {"HEX2BIN", "FEFE", 4, Value::Err(Error::kNum)},
      {"HEX2BIN", "-1", 4, Value::Err(Error::kNum)},
      {"HEX2BIN", "01fffffff", 10, Value::Err(Error::kNum)},
      {"HEX2BIN", "7fffffffff", 10, Value::Err(Error::kNum)},
      {"HEX2BIN", "9999999999", 10, Value::Err(Error::kNum)},
      {"HEX2OCT", "FE", 3, Value::Text("376")},
      {"HEX2OCT", "FFEF", 9, Value::Text("000177757")},
      {"HEX2OCT", "8", 4, Value::Text("0010")},
      {"HEX2OCT", "FFF", 4, Value::Text("7777")},
      {"HEX2OCT", "FEFE", 4, Value::Err(Error::kNum)},
      {"HEX2OCT", "-1", 4, Value::Err(Error::kNum)},
      {"HEX2OCT", "01fffffff", 10, Value::Text("3777777777")},
      {"HEX2OCT", "7fffffffff", 10, Value::Err(Error::kNum)},
      {"HEX2OCT", "9999999999", 10, Value::Err(Error::kNum)},
      {"OCT2DEC", "777", std::nullopt, Value::Number(511)},
      {"OCT2DEC", "2", std::nullopt, Value::Number(2)},
      {"OCT2DEC", "-1", std::nullopt, Value::Err(Error::kNum)},
      {"OCT2DEC", "12", std::nullopt, Value::Number(10)},
      {"OCT2DEC", "1234566", std::nullopt, Value::Number(342390)},
      {"OCT2DEC", "34", std::nullopt, Value::Number(28)},
      {"OCT2DEC", "20", std::nullopt, Value::Number(16)},
      {"OCT2DEC", "4000000000", std::nullopt, Value::Number(-536870912)},
      {"OCT2DEC", "7000000000", std::nullopt, Value::Number(-134217728)},
      {"OCT2HEX", "777", 2, Value::Err(Error::kNum)},
      {"OCT2HEX", "2", 2, Value::Text("02")},
      {"OCT2HEX", "-1", std::nullopt, Value::Err(Error::kNum)},
      {"OCT2HEX", "77777", 2, Value::Err(Error::kNum)},
      {"OCT2HEX", "1500000", std::nullopt, Value::Text("68000")},
      {"OCT2HEX", "77", std::nullopt, Value::Text("3F")},
      {"OCT2HEX", "15", 10, Value::Text("000000000D")},
      {"OCT2HEX", "3000000000", std::nullopt, Value::Text("18000000")},
      {"OCT2HEX", "3777777777", 10, Value::Text("001FFFFFFF")},
  };
  for (const Case& c : cases) {
    const Value result = functions.at(c.function)(c.number, c.places);
    EXPECT_EQ(result, c.expected) << c.function << "(" << c.number << ", "
                                  << (c.places ? std::to_string(*c.places) : "omitted")
                                  << "): " << Describe(result);
  }
}

}  // namespace
}  // namespace corvatel::engine
