#include "engine/rules/database_criterion.h"

#include <string>

namespace corvatel::engine {

namespace {

// The criterion `cell` stands for: a plain text as the pattern of the texts beginning with it.
// A "~" left at the end of the text is a literal "~" (wildcard.h), and stays one before the "*".
Criterion Read(const Value& cell, DateSystem system) {
  Criterion as_countif(cell, system);
  if (!as_countif.IsPlainText()) return as_countif;
  std::string pattern(cell.text());
  size_t tildes = 0;
  while (tildes < pattern.size() && pattern[pattern.size() - 1 - tildes] == '~') ++tildes;
  if (tildes % 2) pattern += '~';
  pattern += '*';
  return Criterion(Value::Text(pattern), system);
}

}  // namespace

// https://support.microsoft.com/en-us/excel/dsum-function, and Microsoft's page on advanced
// filter criteria ("Examples of complex criteria": text comparisons).
DatabaseCriterion::DatabaseCriterion(const Value& cell, DateSystem system)
    : criterion_(Read(cell, system)) {
  if (cell.is_empty()) sets_condition_ = false;
  if (cell.is_text() && cell.text().empty()) known_ = false;
}

}  // namespace corvatel::engine
