// TEXT(value, format_text): a value shown through a number format code, en-US. A format is
// compiled once (TextFormat) and applied to many values. Codes that format_code refuses,
// and values a supported code cannot show as Excel would, come back as a refusal naming the
// cause, never as a guess. A code Excel rejects, and a date code applied to a number outside
// the calendar (negative, or after 31 December 9999), give #VALUE! as in Excel.
//
// "General" fits a number to 11 characters, the minus not counted, as Excel's saved cells
// show (TEXT(1/3,"General") is "0.333333333", TEXT(123456789012,"General") "1.23457E+11").
//
// Sections: one for all numbers (a negative one gets a "-"), two for positive-and-zero and
// negative, three adding zero, a fourth for text; a text value without a text section comes
// back as it is, and a text that reads as a number is formatted as that number.
#ifndef CORVATEL_ENGINE_RULES_TEXT_FORMAT_H_
#define CORVATEL_ENGINE_RULES_TEXT_FORMAT_H_

#include <string>
#include <string_view>
#include <variant>

#include "engine/rules/date_serial.h"
#include "engine/rules/format_code.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// The formatted text, the error TEXT gives, or the reason the engine cannot say.
class FormatOutcome {
 public:
  struct Refusal {
    std::string reason;
  };
  FormatOutcome(std::string text) : outcome_(std::move(text)) {}
  FormatOutcome(Error error) : outcome_(error) {}
  FormatOutcome(Refusal refusal) : outcome_(std::move(refusal)) {}

  bool ok() const { return std::holds_alternative<std::string>(outcome_); }
  bool is_error() const { return std::holds_alternative<Error>(outcome_); }
  bool refused() const { return std::holds_alternative<Refusal>(outcome_); }
  // REQUIRES: that state.
  const std::string& text() const { return std::get<std::string>(outcome_); }
  Error error() const { return std::get<Error>(outcome_); }
  const std::string& reason() const { return std::get<Refusal>(outcome_).reason; }

 private:
  std::variant<std::string, Error, Refusal> outcome_;
};

class TextFormat {
 public:
  explicit TextFormat(std::string_view format_text, DateSystem system = DateSystem::k1900);

  FormatOutcome Apply(const Value& value) const;
  FormatOutcome ApplyToNumber(double number) const;

 private:
  FormatOutcome FormatText(const std::string& text) const;

  std::string format_text_;
  std::variant<FormatCode, std::string, RejectedCode> code_;  // or the refusal
  DateSystem system_;
};

inline FormatOutcome Text(const Value& value, std::string_view format_text,
                          DateSystem system = DateSystem::k1900) {
  return TextFormat(format_text, system).Apply(value);
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TEXT_FORMAT_H_
