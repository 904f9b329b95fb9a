#include "engine/rules/criterion.h"

#include "engine/rules/fifteen_digits.h"
#include "engine/rules/text_compare.h"
#include "engine/rules/text_number.h"

namespace corvatel::engine {

// https://support.microsoft.com/en-us/excel/countif-function and
// https://support.microsoft.com/en-us/excel/sumif-function: the operators, wildcards and "~".
Criterion::Criterion(const Value& criterion, DateSystem system) : system_(system) {
  switch (criterion.kind()) {
    case Value::Kind::kEmpty:
      return;  // the number 0
    case Value::Kind::kNumber:
      number_ = criterion.number();
      return;
    case Value::Kind::kBoolean:
      operand_ = Operand::kBoolean;
      boolean_ = criterion.boolean();
      return;
    case Value::Kind::kError:
      operand_ = Operand::kError;
      error_ = criterion.error();
      return;
    case Value::Kind::kText:
      break;
  }

  std::string_view text = criterion.text();
  static constexpr struct {
    std::string_view prefix;
    Operator op;
  } kOperators[] = {{"<=", Operator::kLessEqual}, {">=", Operator::kGreaterEqual},
                    {"<>", Operator::kNotEqual},  {"<", Operator::kLess},
                    {">", Operator::kGreater},    {"=", Operator::kEqual}};
  bool has_operator = false;
  for (const auto& [prefix, op] : kOperators) {
    if (text.substr(0, prefix.size()) == prefix) {
      op_ = op;
      text.remove_prefix(prefix.size());
      has_operator = true;
      break;
    }
  }

  if (text.empty()) {
    // "" matches empty cells and empty texts; "=" only empty cells; "<>" every other cell.
    operand_ = Operand::kEmpty;
    boolean_ = has_operator;  // whether an empty text counts as empty: not after "=" or "<>"
    return;
  }
  if (const std::optional<double> number = TextToNumber(text, system)) {
    number_ = *number;
    return;
  }
  if (TextsEqual(text, "TRUE") || TextsEqual(text, "FALSE")) {
    operand_ = Operand::kBoolean;
    boolean_ = TextsEqual(text, "TRUE");
    return;
  }
  if (const std::optional<Error> error = ErrorFromText(text)) {
    operand_ = Operand::kError;
    error_ = *error;
    return;
  }
  operand_ = Operand::kText;
  has_operator_ = has_operator;
  text_ = std::string(text);
  // A "~" makes the pattern differ from the text even without a wildcard.
  if ((op_ == Operator::kEqual || op_ == Operator::kNotEqual) &&
      text.find_first_of("*?~") != std::string_view::npos)
    pattern_.emplace(text);
}

bool Criterion::Ordered(int comparison) const {
  switch (op_) {
    case Operator::kLess:
      return comparison < 0;
    case Operator::kLessEqual:
      return comparison <= 0;
    case Operator::kGreater:
      return comparison > 0;
    case Operator::kGreaterEqual:
      return comparison >= 0;
    default:
      return false;
  }
}

bool Criterion::Equal(const Value& cell) const {
  switch (operand_) {
    case Operand::kNumber:
      if (cell.is_number()) return NumbersEqual(cell.number(), number_);
      if (cell.is_text()) {
        const std::optional<double> number = TextToNumber(cell.text(), system_);
        return number && NumbersEqual(*number, number_);
      }
      return false;
    case Operand::kText:
      if (!cell.is_text()) return false;
      return pattern_ ? pattern_->Matches(cell.text()) : TextsEqual(cell.text(), text_);
    case Operand::kBoolean:
      // TRUE, "TRUE" and "true" match booleans only: a text that spells TRUE is a text.
      return cell.is_boolean() && cell.boolean() == boolean_;
    case Operand::kError:
      return cell.is_error() && cell.error() == error_;
    case Operand::kEmpty:
      return cell.is_empty() || (!boolean_ && cell.is_text() && cell.text().empty());
  }
  return false;
}

bool Criterion::Matches(const Value& cell) const {
  if (op_ == Operator::kEqual) return Equal(cell);
  if (op_ == Operator::kNotEqual) {
    // Excel's "<>5" passes a text that reads as 5, which "=5" matches: the text is not the
    // number (COUNTIF(A1:A7,"<>23") counts the text "23"; COUNTIF(A1:A7,"23") counts it too).
    if (operand_ == Operand::kNumber)
      return !(cell.is_number() && NumbersEqual(cell.number(), number_));
    return !Equal(cell);
  }
  switch (operand_) {
    case Operand::kNumber:
      return cell.is_number() && Ordered(CompareNumbers(cell.number(), number_));
    case Operand::kText:
      return cell.is_text() && Ordered(CompareTexts(cell.text(), text_));
    case Operand::kBoolean:
      return cell.is_boolean() && Ordered(static_cast<int>(cell.boolean()) - boolean_);
    case Operand::kEmpty:
      // "<", "<=", ">" and ">=" on their own match nothing, not even an empty text.
      return false;
    case Operand::kError:
      return false;
  }
  return false;
}

}  // namespace corvatel::engine
