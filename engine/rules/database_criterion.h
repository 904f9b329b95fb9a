// A cell of the criteria range of the database functions (DSUM, DCOUNT, DGET and the others),
// tested against the cells of the database column its label names. It reads as COUNTIF reads
// a criterion (criterion.h), but for two cells, as Microsoft's "Examples of complex criteria"
// page has them for the criteria range:
// - a text given without an operator meets the texts that begin with it ("Dav" finds
//   "Davolio", "David" and "Davis"; wildcards as in COUNTIF: "*ank" finds "Frank" and
//   "Hanky"); "=Dav" meets "Dav" alone, as in COUNTIF;
// - an empty cell sets no condition.
// An empty text (a formula's "") is left unknown: whether it sets a condition is not written.
#ifndef CORVATEL_ENGINE_RULES_DATABASE_CRITERION_H_
#define CORVATEL_ENGINE_RULES_DATABASE_CRITERION_H_

#include "engine/rules/criterion.h"
#include "engine/rules/date_serial.h"
#include "engine/value/value.h"

namespace corvatel::engine {

class DatabaseCriterion {
 public:
  explicit DatabaseCriterion(const Value& cell, DateSystem system = DateSystem::k1900);

  // Whether Excel's reading of the cell is known (not for an empty text).
  bool known() const { return known_; }
  // Whether the cell sets a condition (not for an empty cell).
  bool sets_condition() const { return sets_condition_; }
  // REQUIRES: known() and sets_condition().
  bool Matches(const Value& cell) const { return criterion_.Matches(cell); }

 private:
  Criterion criterion_;
  bool known_ = true;
  bool sets_condition_ = true;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_DATABASE_CRITERION_H_
