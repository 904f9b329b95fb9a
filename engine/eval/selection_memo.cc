#include "engine/eval/selection_memo.h"

#include "engine/value/value.h"

namespace corvatel::engine {

std::string MemoKey(char kind, const Area& area) {
  std::string key(1, kind);
  for (int n : {area.sheet, area.range.first_row, area.range.first_column, area.range.last_row,
                area.range.last_column})
    AppendKey(key, n);
  return key;
}

}  // namespace corvatel::engine
