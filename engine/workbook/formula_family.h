// A formula family's results kept within one calculation, by the values its cells read.
//
// The 8,760 cells of an hourly family share one tree, and many of them read the same values:
// the TOU period of an hour follows from its season, day type and hour, 216 combinations for
// 8,760 rows. Where a family's result can depend only on the values of the cells its relative
// references name (each a single cell), and on cells every member reads alike (absolute
// references), members that read the same values have the same result: the first computes it,
// the others take it. Within one calculation (Run) the cells read alike do not change: each is
// computed before any formula that reads it, and no cell is set while a calculation runs.
//
// What would make a result depend on where the formula stands keeps the family out: a relative
// range, a reference taken as a reference (ROW(A6), COUNTBLANK(A6)), the reference operators,
// defined names, a table's #This Row, the functions that look at the formula's own cell or
// the sheet's layout (ROW, COLUMN, OFFSET, INDIRECT, SUBTOTAL, CELL, ...) and volatile ones.
// A range read by implicit intersection shows only in the evaluation (INDEX(t,0,2) as a value):
// such a result is not kept, and the family is left alone from then on. A family whose members
// seldom read the same values is left alone too, once that shows.
#ifndef CORVATEL_ENGINE_WORKBOOK_FORMULA_FAMILY_H_
#define CORVATEL_ENGINE_WORKBOOK_FORMULA_FAMILY_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/workbook/formula_store.h"

namespace corvatel::engine {

// One family's memo: its results within one calculation, by the values its members read.
struct FamilyMemo {
  enum class Use : unsigned char { kUnknown, kKeyed, kOff };
  Use use = Use::kUnknown;
  int members = 0;
  std::vector<const Node*> keys;  // the relative single-cell references, in tree order
  std::unordered_map<std::string, Value> results;
  unsigned run = 0;  // the calculation `results` belong to
  std::size_t lookups = 0, misses = 0;
};

// The memos of every family, by tree.
class FamilyMemos {
 public:
  explicit FamilyMemos(const FormulaStore& formulas) : formulas_(formulas) {}

  // The memo of the formula's family for the calculation `run`; nullptr when its members are
  // computed each alone. `may_share`: no cell takes more than one value within a calculation
  // (no circular reference, none iterated).
  FamilyMemo* Of(const FormulaCell& f, bool may_share, unsigned run);
  // The values the formula's relative references read, `read(sheet, row, column)` giving each,
  // as the key of its family's memo; false when one of them cannot be read (CannotCompute: the
  // evaluation then decides whether it needs it).
  template <typename Read>
  static bool Key(const FormulaCell& f, const FamilyMemo& memo, std::string& key, Read read) {
    key.clear();
    AppendKey(key, f.sheet);
    for (const Node* node : memo.keys) {
      auto place = Place(node->ref, f.row, f.column);
      if (!place) {
        key += '\xff';  // off the sheet: #REF! for every member that far out
        continue;
      }
      try {
        AppendKey(key, read(node->binding >= 0 ? node->binding : f.sheet, place->first_row,
                            place->first_column));
      } catch (const CannotCompute&) {
        return false;
      }
    }
    return true;
  }
  // Counts a member's lookup, `found` or not; may turn the memo off, dropping what it kept.
  static void NoteUse(FamilyMemo& memo, bool found);

 private:
  const FormulaStore& formulas_;
  std::vector<FamilyMemo> memos_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_FORMULA_FAMILY_H_
