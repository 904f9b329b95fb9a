// The workbook's formulas and what they are made of: the trees of their shapes (one for each,
// formula/tree_cache.h), each formula's cell, tree, text and references, the array formulas'
// groups, the defined names, the tables and the other workbooks the file links. A formula's
// tree is bound here: its sheets, names, tables and functions found, what the engine cannot
// compute of it noted; its references are then placed from its cell.
//
// A formula's index never changes: a formula replaced or written over is marked removed and
// keeps its place.
#ifndef CORVATEL_ENGINE_WORKBOOK_FORMULA_STORE_H_
#define CORVATEL_ENGINE_WORKBOOK_FORMULA_STORE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/result.h"
#include "engine/formula/table_reference.h"
#include "engine/formula/tree_cache.h"
#include "engine/workbook/sheet_cells.h"

namespace corvatel::engine {

// What a calculation reads of every formula it meets, kept small and apart from the rest
// (FormulaDetail) so that a calculation over tens of thousands of formulas stays in the cache.
struct FormulaCell {
  enum class State : unsigned char { kClean, kDirty, kComputing, kFailed, kRemoved };
  int sheet = 0, row = 0, column = 0;
  int tree = 0;
  int array_group = -1;
  State state = State::kDirty;
};

// The rest of a formula, by the same index.
struct FormulaDetail {
  std::string text;
  // Whether `text` is the cell's own: a shared formula's other cells and an array formula's
  // cells hold the text of the first.
  bool own_text = true;
  std::optional<Value> saved;
  std::vector<Area> precedents;
  std::vector<int> range_ids;  // beside precedents: the graph's range, -1 for a cell
  std::string failure;         // kFailed: why
  std::string root;            // kFailed: the cell where the failure started, and why
};

struct ArrayGroup {
  int sheet = 0;
  cells::RangeAddress range;
  std::vector<int> formulas;
  bool spills = false;  // a dynamic array formula
};

struct DefinedName {
  std::string name;
  int sheet = -1;
  int tree = 0;
};

class FormulaStore {
 public:
  explicit FormulaStore(const Sheets& sheets) : sheets_(sheets) {}

  // The tree of `formula` written in the cell at row, column of `sheet`, bound; an earlier one
  // of the same shape when there is one. `in_cell`: the formula stands in the cell (a defined
  // name's does not). Throws ParseError, or EngineError for a sheet or a name the workbook
  // lacks and a function given too few or too many arguments.
  int AddTree(int sheet, int row, int column, std::string_view formula, bool in_cell = true);
  // A formula of `tree` in the cell, its references placed from `origin_row`, `origin_column`
  // (an array formula's first cell; the formula's own otherwise), each area read once. Returns
  // its index. The caller puts it in its cell.
  int Add(int sheet, int row, int column, std::string_view text, int tree,
          std::optional<Value> saved, int origin_row, int origin_column);
  void Remove(int formula) { formulas_[formula].state = FormulaCell::State::kRemoved; }
  int AddArrayGroup(ArrayGroup group);
  void JoinArrayGroup(int group, int formula);
  void AddName(DefinedName name) { names_.push_back(std::move(name)); }
  // What a name the workbook does not define does in a tree bound from now on: by default it is
  // #NAME? where the formula reads it, as Excel computes it. While the file's names are being
  // defined (`throw_unknown`) it throws EngineError, so that a name defined through one that comes
  // later in the file waits for it; names in `circular` (defined through themselves) make the
  // tree refused instead, naming the name.
  void SetUnknownNames(bool throw_unknown, std::vector<std::string> circular = {}) {
    throw_unknown_names_ = throw_unknown;
    circular_names_ = std::move(circular);
  }
  void AddTable(Table table) { tables_.push_back(std::move(table)); }
  void AddExternalLink(std::string target) { external_links_.push_back(std::move(target)); }

  int size() const { return static_cast<int>(formulas_.size()); }
  FormulaCell& cell(int formula) { return formulas_[formula]; }
  const FormulaCell& cell(int formula) const { return formulas_[formula]; }
  const std::vector<FormulaCell>& cells() const { return formulas_; }
  FormulaDetail& detail(int formula) { return details_[formula]; }
  const FormulaDetail& detail(int formula) const { return details_[formula]; }
  const Tree& tree(int index) const { return trees_[index]; }
  int tree_count() const { return trees_.size(); }
  const ArrayGroup& array_group(int group) const { return arrays_[group]; }
  const std::vector<int>& volatile_formulas() const { return volatile_formulas_; }
  const DefinedName& name(int index) const { return names_[index]; }
  const std::vector<Table>& tables() const { return tables_; }

  // The defined name `text` as seen from `scope`'s sheet (its own names first, then the
  // workbook's unless `sheet_given`); -1 when there is none.
  int FindName(std::string_view text, int scope, bool sheet_given) const;
  // The table of that name in any case, or the first table over the cell; -1 when none.
  int FindTable(std::string_view name) const;
  int TableAt(int sheet, int row, int column) const;
  // Why the engine cannot compute the formula's tree ("the engine lacks the function X"); ""
  // when it can.
  std::string Unable(int formula) const;

 private:
  // Binds sheets, names, tables and functions; notes what the engine cannot compute.
  // `own_table`: the table the formula stands in, which a structured reference without a
  // table's name ([@kWh]) names; -1 for none.
  void BindTree(Tree& tree, int sheet, int own_table);
  // ", in the workbook Prices.xlsx" for a reference such as [1]Sheet!A1 whose link the file
  // names; "" otherwise.
  std::string LinkedWorkbook(std::string_view reference) const;
  void NameReferences(int name, std::vector<const Node*>& out, int depth) const;
  // tables.cc
  // Turns the structured reference `node` (kStructured) into the reference or #REF! it names,
  // or notes in the tree's `refused` the table or column the workbook lacks.
  void BindTableReference(Tree& tree, Node& node, int own_table) const;
  // Turns the name `node` that names a table (=Tariffs) into the table's data, all columns.
  void BindTableName(Tree& tree, Node& node, int table) const;

  const Sheets& sheets_;
  bool throw_unknown_names_ = false;
  std::vector<std::string> circular_names_;
  TreeCache trees_;
  std::vector<FormulaCell> formulas_;
  std::vector<FormulaDetail> details_;  // by formula
  std::vector<ArrayGroup> arrays_;
  std::vector<DefinedName> names_;
  std::vector<std::string> external_links_;  // the other workbooks, as [1], [2], ... name them
  std::vector<Table> tables_;
  std::vector<int> volatile_formulas_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_FORMULA_STORE_H_
