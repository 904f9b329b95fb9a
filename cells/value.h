// The values a formula computes with, as Excel has them: empty, a number (a double, never
// NaN or infinite: a result that would be is the error #NUM!), a text, a boolean, or one of the
// seven error values. The engine's cells, operators and functions all speak this type.
#ifndef CORVATEL_ENGINE_VALUE_VALUE_H_
#define CORVATEL_ENGINE_VALUE_VALUE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace corvatel::engine {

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
  static Value Number(double number) { return Value(number); }
  static Value Text(std::string text) { return Value(std::move(text)); }
  static Value Boolean(bool boolean) { return Value(boolean); }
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
  explicit Value(double number) : value_(number) {}
  explicit Value(std::string text) : value_(std::move(text)) {}
  explicit Value(bool boolean) : value_(boolean) {}
  explicit Value(Error error) : value_(error) {}

  // The order of the alternatives is the order of Kind.
  std::variant<std::monostate, double, std::string, bool, Error> value_;
};

// For messages and test output: `empty`, `the number 12.5`, `the text "abc"`, `TRUE`,
// `#N/A`.
std::string Describe(const Value& value);

// Appends the value's kind and content to `key`, for the calculation's memos: two values give
// the same bytes exactly when they are the same (texts in their case, -0 apart from 0).
void AppendKey(std::string& key, const Value& value);
// Appends the number's bytes.
template <typename T>
requires std::is_arithmetic_v<T>
void AppendKey(std::string& key, T number) {
  key.append(reinterpret_cast<const char*>(&number), sizeof number);
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_VALUE_VALUE_H_
