#include "check/formula_references.h"

#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/formula/lexer.h"
#include "io/sheet_name.h"

namespace corvatel {
namespace {

using cells::RangeAddress;

std::string Key(const cells::SheetRange& reference) {
  return FoldedSheetName(reference.sheet) + "!" + reference.range.ToA1();
}

}  // namespace

std::vector<cells::SheetRange> ReferencesOf(const std::string& formula, const std::string& sheet,
                                            int row_offset, int column_offset) {
  // The engine's tokens, so that the check reads a formula exactly as the engine does. Their
  // relative coordinates are as written, so placing them from (row_offset, column_offset)
  // moves them by that much.
  std::vector<engine::Token> tokens;
  try {
    engine::Tokenize(formula, tokens);
  } catch (const engine::ParseError&) {
    return {};  // no formula Excel writes; its references are not followed
  }
  std::vector<cells::SheetRange> references;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const engine::Token& token = tokens[i];
    if (token.kind != engine::Token::Kind::kReference) continue;
    // #REF!A1: a reference to a sheet since deleted, as some producers write it.
    if (i > 0 && !token.spaced && tokens[i - 1].kind == engine::Token::Kind::kLiteral &&
        tokens[i - 1].value.is_error())
      continue;
    std::optional<RangeAddress> range = engine::Place(token.ref, row_offset, column_offset);
    if (!range) continue;  // moved off the sheet
    references.push_back({token.ref.sheet.empty() ? sheet : token.ref.sheet, *range});
  }
  return references;
}

FormulaGraph::FormulaGraph(std::vector<Cell> cells) : cells_(std::move(cells)) {
  for (size_t i = 0; i < cells_.size(); ++i)
    by_place_[FoldedSheetName(cells_[i].sheet)][cells_[i].row].emplace_back(cells_[i].column, i);
}

std::vector<size_t> FormulaGraph::CellsIn(const cells::SheetRange& reference) const {
  std::vector<size_t> found;
  auto sheet = by_place_.find(FoldedSheetName(reference.sheet));
  if (sheet == by_place_.end()) return found;
  const RangeAddress& r = reference.range;
  for (auto row = sheet->second.lower_bound(r.first_row);
       row != sheet->second.end() && row->first <= r.last_row; ++row)
    for (const auto& [column, index] : row->second)
      if (column >= r.first_column && column <= r.last_column) found.push_back(index);
  return found;
}

std::vector<bool> FormulaGraph::Feeding(const std::vector<cells::SheetRange>& ranges) const {
  std::vector<bool> marked(cells_.size(), false);
  std::set<std::string> seen;
  std::deque<cells::SheetRange> queue(ranges.begin(), ranges.end());
  while (!queue.empty()) {
    cells::SheetRange range = std::move(queue.front());
    queue.pop_front();
    if (!seen.insert(Key(range)).second) continue;
    for (size_t index : CellsIn(range)) {
      if (marked[index]) continue;
      marked[index] = true;
      for (const cells::SheetRange& reference : cells_[index].references)
        queue.push_back(reference);
    }
  }
  return marked;
}

std::vector<bool> FormulaGraph::FedBy(const std::vector<bool>& from) const {
  // Each cell's dependents: the cells whose references hold it.
  std::vector<std::vector<size_t>> dependents(cells_.size());
  std::unordered_map<std::string, std::vector<size_t>> inside;  // a range's cells, once
  for (size_t c = 0; c < cells_.size(); ++c)
    for (const cells::SheetRange& reference : cells_[c].references) {
      auto [known, added] = inside.try_emplace(Key(reference));
      if (added) known->second = CellsIn(reference);
      for (size_t d : known->second) dependents[d].push_back(c);
    }
  std::vector<bool> marked(cells_.size(), false);
  std::deque<size_t> queue;
  for (size_t i = 0; i < from.size() && i < cells_.size(); ++i)
    if (from[i]) marked[i] = true, queue.push_back(i);
  while (!queue.empty()) {
    size_t index = queue.front();
    queue.pop_front();
    for (size_t dependent : dependents[index])
      if (!marked[dependent]) marked[dependent] = true, queue.push_back(dependent);
  }
  return marked;
}

}  // namespace corvatel
