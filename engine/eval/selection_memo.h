// What the calculations keep between formulas: for a criteria range and a criterion, the
// positions of the range's cells the criterion meets, which the SUMIFS of every month and
// period of a model would otherwise find again over the same 8,760 rows, year after year.
// Likewise, for a lookup range and a value, where an exact search finds the value in it (a grid
// of formulas looking up one key column). Valid while no cell of the area changes: the
// workbook drops an entry when a calculation starts that may change a cell of its area.
#ifndef CORVATEL_ENGINE_EVAL_SELECTION_MEMO_H_
#define CORVATEL_ENGINE_EVAL_SELECTION_MEMO_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/eval/result.h"

namespace corvatel::engine {

struct SelectionMemo {
  struct Matches {
    Area area;
    std::vector<int> positions;
  };
  std::unordered_map<std::string, Matches> matches;
};

// The start of a memo entry's key: what the entry keeps ('C' the cells a criterion meets, 'X'
// where an exact search finds a value) and the area it is about.
std::string MemoKey(char kind, const Area& area);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_SELECTION_MEMO_H_
