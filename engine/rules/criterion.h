// The criteria of SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS, MINIFS and MAXIFS:
// a criterion value read once into a test that is then applied to every cell of a range
// (8,760 rows, many times), without allocating.
//
// What a criterion matches:
// - a number, or a text that reads as a number or a date ("5", "=5", "1/31/2020"): number
//   cells equal to it to 15 significant digits, and text cells that read as that number;
// - "<5", "<=5", ">5", ">=5" (and dates): number cells only;
// - "<>5": every cell but the numbers equal to 5: empty cells, texts (even "5") and booleans;
// - a text ("apples", "=apples", "a*", "~*"): text cells equal to it ignoring case, with
//   wildcards; "<>apples": every other cell; "<apples" and the like: text cells ordered by
//   CompareTexts;
// - TRUE or FALSE, or the texts "TRUE" and "FALSE" in any case: booleans of that value only
//   (a text that spells TRUE is a text); an error or its text ("#N/A"): that error;
// - "" (or an empty cell's text): empty cells and empty texts; "=": empty cells only; "<>":
//   every cell that is not empty; "<", "<=", ">" or ">=" alone: nothing.
// An empty criterion cell reads as the number 0.
#ifndef CORVATEL_ENGINE_RULES_CRITERION_H_
#define CORVATEL_ENGINE_RULES_CRITERION_H_

#include <optional>
#include <string>

#include "engine/rules/date_serial.h"
#include "engine/rules/wildcard.h"
#include "engine/value/value.h"

namespace corvatel::engine {

class Criterion {
 public:
  explicit Criterion(const Value& criterion, DateSystem system = DateSystem::k1900);

  bool Matches(const Value& cell) const;

  // Whether the criterion is a text given without an operator that reads as no number, date,
  // boolean or error ("apples", "a*"): the database functions read such a criterion as the
  // texts that begin with it.
  bool IsPlainText() const { return operand_ == Operand::kText && !has_operator_; }

 private:
  enum class Operator : unsigned char {
    kEqual,
    kNotEqual,
    kLess,
    kLessEqual,
    kGreater,
    kGreaterEqual
  };
  enum class Operand : unsigned char { kNumber, kText, kBoolean, kError, kEmpty };

  // The "=" test; "<>" is its negation.
  bool Equal(const Value& cell) const;
  bool Ordered(int comparison) const;  // for <, <=, >, >= given cell <=> operand

  Operator op_ = Operator::kEqual;
  Operand operand_ = Operand::kNumber;
  double number_ = 0;
  bool boolean_ = false;
  Error error_ = Error::kNA;
  std::string text_;
  std::optional<WildcardPattern> pattern_;  // for "=" and "<>" on a text with * ? or ~
  DateSystem system_;
  bool has_operator_ = false;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_CRITERION_H_
