// The memos of formula families (formula_family.h says what they keep and when).
#include "engine/workbook/formula_family.h"

#include <algorithm>
#include <string_view>

#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// Families smaller than this are computed cell by cell: too few cells to share results.
constexpr int kSmallestFamily = 64;
// After this many cells, a family whose members found a kept result for fewer than half of
// them is computed cell by cell from then on; so is one keeping more results than this.
constexpr std::size_t kTrialCells = 1024;
constexpr std::size_t kMostResults = 65536;

bool IsSingleCell(const WrittenReference& ref) {
  return !ref.whole_columns && !ref.whole_rows && ref.first_row == ref.last_row &&
         ref.first_column == ref.last_column;
}

bool IsRelative(const WrittenReference& ref) {
  return !ref.first_row.absolute || !ref.first_column.absolute || !ref.last_row.absolute ||
         !ref.last_column.absolute;
}

bool LooksAtPlace(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "ROW",  "COLUMN", "ROWS",  "COLUMNS",   "OFFSET", "INDIRECT", "SUBTOTAL",   "AGGREGATE",
      "CELL", "INFO",   "ISREF", "ISFORMULA", "SHEET",  "SHEETS",   "FORMULATEXT"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Whether `node` gives the same result wherever the family's cell stands, given the values of
// the relative single-cell references it collects into `keys`. `as_reference`: the node is an
// argument taken as a reference.
bool PlaceFree(const Node& node, bool as_reference, std::vector<const Node*>& keys) {
  switch (node.kind) {
    case Node::Kind::kLiteral:
    case Node::Kind::kMissing:
      return true;
    case Node::Kind::kArray:
      for (const Node& child : node.children)
        if (!PlaceFree(child, false, keys)) return false;
      return true;
    case Node::Kind::kReference:
      if (node.ref.this_row_first > 0) return false;
      if (!IsRelative(node.ref)) return true;
      if (!IsSingleCell(node.ref) || as_reference) return false;
      keys.push_back(&node);
      return true;
    case Node::Kind::kUnary:
    case Node::Kind::kBinary:
      if (node.op == Operator::kRange || node.op == Operator::kIntersect ||
          node.op == Operator::kUnion)
        return false;
      for (const Node& child : node.children)
        if (!PlaceFree(child, false, keys)) return false;
      return true;
    case Node::Kind::kFunction: {
      if (node.binding < 0) return false;
      const FunctionEntry& entry = FunctionAt(node.binding);
      if (entry.is_volatile || LooksAtPlace(entry.name)) return false;
      for (size_t i = 0; i < node.children.size(); ++i) {
        ArgKind kind = entry.KindOf(static_cast<int>(i));
        bool reference = kind == ArgKind::kReference || (kind == ArgKind::kBranch && as_reference);
        if (!PlaceFree(node.children[i], reference, keys)) return false;
      }
      return true;
    }
    // The names LET and LAMBDA bind give other values in every call: a family that binds one
    // shares no results.
    case Node::Kind::kParameter:
    case Node::Kind::kCall:
    default:
      return false;
  }
}

}  // namespace

FamilyMemo* FamilyMemos::Of(const FormulaCell& f, bool may_share, unsigned run) {
  if (!may_share || f.array_group >= 0) return nullptr;
  if (static_cast<int>(memos_.size()) < formulas_.tree_count()) {
    // The families' sizes, counted again when trees were added.
    memos_.resize(formulas_.tree_count());
    for (FamilyMemo& memo : memos_) memo.members = 0;
    for (const FormulaCell& other : formulas_.cells())
      if (other.state != FormulaCell::State::kRemoved) ++memos_[other.tree].members;
  }
  FamilyMemo& memo = memos_[f.tree];
  if (memo.use == FamilyMemo::Use::kUnknown) {
    memo.use = FamilyMemo::Use::kOff;
    const Tree& tree = formulas_.tree(f.tree);
    if (memo.members >= kSmallestFamily && !tree.is_volatile && tree.names.empty() &&
        PlaceFree(tree.root, false, memo.keys) && !memo.keys.empty())
      memo.use = FamilyMemo::Use::kKeyed;
  }
  if (memo.use != FamilyMemo::Use::kKeyed) return nullptr;
  if (memo.run != run) {
    memo.results.clear();
    memo.run = run;
  }
  return &memo;
}

void FamilyMemos::NoteUse(FamilyMemo& memo, bool found) {
  ++memo.lookups;
  if (!found) ++memo.misses;
  if ((memo.lookups >= kTrialCells && memo.misses * 2 > memo.lookups) ||
      memo.results.size() > kMostResults) {
    memo.use = FamilyMemo::Use::kOff;
    memo.results.clear();
  }
}

}  // namespace corvatel::engine
