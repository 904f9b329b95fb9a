// The value of one cell, as every folder that handles cells holds it: empty, a number (a
// double, never NaN or infinite: a result that would be is the error #NUM!), a text (UTF-8), a
// boolean, or one of Excel's seven error values. The engine's cells, operators and functions
// compute with it, the xlsx reader and the copy read and write it, and the spreadsheet hosts
// exchange it with the program (host/cell_value.h says which kinds a host hands over).
#ifndef CORVATEL_CELLS_VALUE_H_
#define CORVATEL_CELLS_VALUE_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace corvatel::cells {

// Excel's error values, numbered as ERROR.TYPE numbers them.
enum class Error : std::uint8_t {
  kNull = 1,   // #NULL!
  kDiv0 = 2,   // #DIV/0!
  kValue = 3,  // #VALUE!
  kRef = 4,    // #REF!
  kName = 5,   // #NAME?
  kNum = 6,    // #NUM!
  kNA = 7,     // #N/A
};

// "#DIV/0!" and so on, as Excel shows them.
std::string_view ErrorText(Error error);
// The error a text spells, in any case ("#n/a"); nullopt for any other text.
std::optional<Error> ErrorFromText(std::string_view text);

class Value {
 public:
  enum class Kind : std::uint8_t { kEmpty, kNumber, kText, kBoolean, kError };

  Value() = default;  // empty
  // A number, a text or an error as written in code: `block[0][0] = 12.5`, `= "Yes"`,
  // `= Error::kNA`. A boolean only as Boolean(b), so that `true` is never taken for 1.
  Value(double number) : value_(number) {}
  Value(int number) : value_(static_cast<double>(number)) {}
  Value(std::string text) : value_(std::move(text)) {}
  Value(const char* text) : value_(std::string(text)) {}
  Value(Error error) : value_(error) {}
  Value(bool) = delete;
  static Value Number(double number) { return Value(number); }
  static Value Text(std::string text) { return Value(std::move(text)); }
  static Value Boolean(bool boolean) { return Value(std::in_place_type<bool>, boolean); }
  static Value Err(Error error) { return Value(error); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is_empty() const { return kind() == Kind::kEmpty; }
  bool is_number() const { return kind() == Kind::kNumber; }
  bool is_text() const { return kind() == Kind::kText; }
  bool is_boolean() const { return kind() == Kind::kBoolean; }
  bool is_error() const { return kind() == Kind::kError; }

  // REQUIRES: the value is of that kind.
  double number() const { return std::get<double>(value_); }
  const std::string& text() const { return std::get<std::string>(value_); }
  bool boolean() const { return std::get<bool>(value_); }
  Error error() const { return std::get<Error>(value_); }

  // Same kind and same content (texts compared byte for byte): for tests and caches, not
  // Excel's "=", which folds case and coerces.
  bool operator==(const Value&) const = default;

 private:
  Value(std::in_place_type_t<bool>, bool boolean) : value_(boolean) {}

  // The order of the alternatives is the order of Kind.
  std::variant<std::monostate, double, std::string, bool, Error> value_;
};

// For messages and test output: `empty`, `the number 12.5`, `the text "abc"`, `TRUE`,
// `#N/A`.
std::string Describe(const Value& value);

// For test failure output.
inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

// Shortest decimal text that reads back as the same double ("12", "0.1", "1e+300").
std::string NumberText(double number);

}  // namespace corvatel::cells

#endif  // CORVATEL_CELLS_VALUE_H_
