// How MATCH, VLOOKUP, HLOOKUP and XLOOKUP find a value in a row or a column of candidates.
//
// An exact search takes the first (or, searching backwards, the last) candidate of the same kind
// equal to the value: numbers to 15 significant digits, texts without regard to case and, where
// the caller allows, with the wildcards * ? ~. Empty cells match nothing.
//
// MATCH's and the lookups' approximate search is a binary search over a list its pages require
// sorted, and they document no result for a list that is not. The result is certain where it
// does not depend on how the search halves the list, and is computed there:
//   - no candidate of the value's kind passes (none at or below the value, for an ascending
//     search): #N/A;
//   - every candidate of the value's kind passes: the last of them, which is what the well-known
//     MATCH(9.99E+307, A:A) relies on to find a column's last number;
//   - the candidates are all of the value's kind, sorted as the search requires: the last one
//     that passes (the last of equal ones, as MATCH gives);
//   - the candidates are all of the value's kind, with no empty cell among them, but not
//     sorted: what a plain binary search (the middle rounded down) gives, which is the result
//     Microsoft's MATCH page shows for its unsorted example, MATCH(40, {25;38;40;41}, -1) = #N/A.
// Empty cells are passed over. Any other list (unsorted, with empty cells or other kinds among
// the candidates) comes back refused, naming why.
//
// XLOOKUP's linear searches for the exact value or the next smaller or larger one need no order
// (the next one is next in Excel's order of kinds too: numbers, texts, FALSE, TRUE);
// its binary searches are certain over a list sorted across kinds in that order, with no empty
// cell or error among the candidates (the first of equal values in ascending order, the last in
// descending order, as Excel's saved results show), and over a sorted list of the value's kind
// with empty cells where the value found is not repeated.
#ifndef CORVATEL_ENGINE_EVAL_LOOKUP_SEARCH_H_
#define CORVATEL_ENGINE_EVAL_LOOKUP_SEARCH_H_

#include <string>

#include "engine/eval/coercion.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// One row or column of a Grid: the candidates a search reads by position.
class LookupLine {
 public:
  // The `index`-th column (`vertical`) or row of the grid, up to the sheet's last used row or
  // column.
  LookupLine(const Grid& grid, bool vertical, int index = 0)
      : grid_(grid), vertical_(vertical), index_(index) {}
  long size() const { return vertical_ ? grid_.used_rows() : grid_.used_columns(); }
  const Value& at(long i) const {
    return vertical_ ? grid_.at(static_cast<int>(i), index_)
                     : grid_.at(index_, static_cast<int>(i));
  }

 private:
  const Grid& grid_;
  bool vertical_;
  int index_;
};

// A 0-based position, none (-1, #N/A), or the reason the result is not certain.
struct LookupOutcome {
  long position = -1;
  std::string refusal;  // empty unless refused
};

// XLOOKUP's match_mode and search_mode.
enum class MatchMode { kExact, kExactOrSmaller, kExactOrLarger, kWildcard };
enum class SearchMode { kFirstToLast, kLastToFirst, kBinaryAscending, kBinaryDescending };

// MATCH with match_type 0 and the lookups' exact search: the first equal candidate.
// REQUIRES: the value is neither empty nor an error.
LookupOutcome ExactSearch(const Value& value, const LookupLine& line, bool wildcards);

// MATCH with match_type 1 (`ascending`: the largest candidate at or below the value) or -1 (the
// smallest at or above it), and VLOOKUP and HLOOKUP with range_lookup TRUE.
// REQUIRES: the value is neither empty nor an error.
LookupOutcome ApproximateSearch(const Value& value, const LookupLine& line, bool ascending);

// XLOOKUP's search. REQUIRES: the value is neither empty nor an error.
LookupOutcome XSearch(const Value& value, const LookupLine& line, MatchMode match,
                      SearchMode search);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_LOOKUP_SEARCH_H_
