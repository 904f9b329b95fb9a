// The workbook's inside, shared by its loading (workbook_open.cc), its cells and formulas
// (workbook.cc) and its calculation (calculation.cc). Not for other callers.
#ifndef CORVATEL_ENGINE_WORKBOOK_IMPL_H_
#define CORVATEL_ENGINE_WORKBOOK_IMPL_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/workbook/dependency_graph.h"
#include "engine/workbook/displayed_formats.h"
#include "engine/formula/tree.h"
#include "engine/formula/table_reference.h"
#include "engine/workbook/workbook.h"

namespace corvatel::engine {

struct Slot {
  Value value;
  int formula = -1;  // the formula's index, -1 for a constant or nothing
};

struct SheetCells {
  std::string name;
  std::vector<std::vector<Slot>>
      columns;  // [column - 1][row - 1], each as long as its last used row
  int last_row = 0, last_column = 0;
  std::vector<int> hidden_rows;  // ascending, for SUBTOTAL and AGGREGATE
  // The ranges autofilters apply to: a hidden row below one's header may be the filter's.
  std::vector<cells::RangeAddress> filters;

  const Slot* Find(int row, int column) const {
    if (column < 1 || column > static_cast<int>(columns.size())) return nullptr;
    const auto& c = columns[column - 1];
    if (row < 1 || row > static_cast<int>(c.size())) return nullptr;
    return &c[row - 1];
  }
  Slot& At(int row, int column);
};

// One formula shape, shared by every cell whose formula parses to it.
struct Tree {
  Node root;
  std::string lacks;    // a function the engine lacks, "" when none
  std::string refused;  // a reference the engine refuses, as written; "" when none
  bool is_volatile = false;
  bool calls_subtotal = false;          // SUBTOTAL leaves such cells out of its ranges
  std::vector<const Node*> references;  // the kReference nodes, bound
  std::vector<int> names;               // the defined names read
};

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

// Thrown through the evaluation of the cells of a circular reference the settings do not
// iterate: the formulas of the cycle, the first one read again.
struct CircularReference {
  std::vector<int> formulas;
};

struct Workbook::Impl {
  explicit Impl(Workbook& owner) : self(owner) {}

  Workbook& self;
  std::string file;  // for messages; empty for a workbook built in code
  std::vector<SheetCells> sheets;
  std::unordered_map<std::string, int> sheet_index;  // by FoldedSheetName
  std::vector<std::unique_ptr<Tree>> trees;
  std::unordered_map<std::string, int> tree_index;
  std::vector<FormulaCell> formulas;
  std::vector<FormulaDetail> details;  // by formula
  std::vector<ArrayGroup> arrays;
  std::vector<DefinedName> names;
  std::vector<std::string> external_links;  // the other workbooks, as [1], [2], ... name them
  std::vector<Table> tables;
  std::vector<int> volatile_formulas;
  DependencyGraph graph;
  CalcSettings settings;
  std::unique_ptr<DisplayedFormats> displayed;  // the cells' number formats, once one is set

  // Calculation state.
  std::vector<CellAddress> changed;
  bool all_due = true;
  std::vector<int> computing;
  bool cycle_met = false;
  std::string reading_root;  // the root of the failed cell Read last met
  // The formula cells inside each of the graph's ranges, kept until a formula is added.
  std::vector<std::vector<int>> range_formulas;
  std::vector<bool> range_formulas_known;
  bool ranges_stale = true;
  std::size_t computed = 0;  // formulas the last calculation computed

  // The calculation's plan, made again when formulas come or go. Its nodes are the formulas
  // (0 to formulas.size() - 1) and after them the graph's ranges; `next` holds, from
  // next_begin[node] on, the nodes that read each node (a range reads the formulas inside it).
  // `order` is every formula after the formulas it reads, `rank` each formula's place in it;
  // when formulas read one another in a circle, `acyclic` is false and the calculation orders
  // what is due by walking back from it instead.
  struct Plan {
    std::vector<int> next_begin, next;
    std::vector<int> previous_begin, previous;  // the same edges the other way
    std::vector<int> order, rank;
    bool acyclic = true;
  } plan;
  bool plan_stale = true;
  std::vector<unsigned> marked;  // by node: the calculation that reached it
  unsigned marking = 0;
  std::vector<int> reach_stack;
  SelectionMemo memo;
  bool memo_unchecked = false;  // cells were set since the memo was last pruned
  // Calculating on read (SetCalculateOnRead): the formulas a calculation left due, computed
  // when they or a formula reading them are read; `deferred` lists them once each (some
  // computed since).
  bool on_read = false;
  std::vector<int> deferred;
  std::vector<unsigned char> listed;  // by formula: in `deferred`
  std::vector<unsigned> walk_seen;    // by node: the walk (OrderByWalk, DueBefore) that met it
  unsigned walk_stamp = 0;
  std::vector<std::pair<int, int>> walk_stack;
  // While calculating on read, Set finds the nodes reading each cell it changes (settling
  // their due formulas) and marks them for the next MarkDue, which then starts from `reached`
  // rather than find them again from `changed`; `changed_all_reached` is false once a cell
  // went into `changed` without.
  std::vector<int> reached;
  bool changed_all_reached = true;
  std::vector<int> settle_stack;
  // By tree: a formula family's results within one calculation, by the values its members
  // read (formula_family.cc); `run_count` numbers the calculations (Run).
  struct FamilyMemo {
    enum class Use : unsigned char { kUnknown, kKeyed, kOff };
    Use use = Use::kUnknown;
    int members = 0;
    std::vector<const Node*> keys;  // the relative single-cell references, in tree order
    std::unordered_map<std::string, Value> results;
    unsigned run = 0;  // the calculation `results` belong to
    std::size_t lookups = 0, misses = 0;
  };
  std::vector<FamilyMemo> family_memos;
  unsigned run_count = 0;

  // workbook.cc
  // Throws EngineError for a sheet number or a row or column outside the workbook's.
  void RequireCell(const CellAddress& cell) const;
  std::string Where(const CellAddress& cell, const std::string& formula) const;
  // `in_cell`: the formula stands in the cell at row, column (a defined name's does not).
  int AddTree(int sheet, int row, int column, std::string_view formula, bool in_cell = true);
  // `own_table`: the table the formula stands in, which a structured reference without a
  // table's name ([@kWh]) names; -1 for none.
  void BindTree(Tree& tree, int sheet, int own_table);
  // ", in the workbook Prices.xlsx" for a reference such as [1]Sheet!A1 whose link the file
  // names; "" otherwise.
  std::string LinkedWorkbook(std::string_view reference) const;
  // The defined name `text` as seen from `scope`'s sheet (its own names first, then the
  // workbook's unless `sheet_given`); -1 when there is none.
  int FindName(std::string_view text, int scope, bool sheet_given) const;
  void NameReferences(int name, std::vector<const Node*>& out, int depth) const;
  // `origin_row`, `origin_column`: the cell the references are placed from (an array
  // formula's first cell; the formula's own otherwise).
  int AddFormula(int sheet, int row, int column, std::string_view text, int tree,
                 std::optional<Value> saved, int origin_row, int origin_column);
  void RemoveFormula(int formula);
  [[noreturn]] void ThrowCannotRead(int formula) const;
  // With precision as displayed, a number stored in the cell as its format shows it. Throws
  // CannotCompute naming the format where Excel's pages leave that open.
  void AsDisplayed(int sheet, int row, int column, Value& value);

  // workbook_tables.cc
  // The table of that name in any case, or the first table over the cell; -1 when none.
  int FindTable(std::string_view name) const;
  int TableAt(int sheet, int row, int column) const;
  // Turns the structured reference `node` (kStructured) into the reference or #REF! it names,
  // or notes in the tree's `refused` the table or column the workbook lacks.
  void BindTableReference(Tree& tree, Node& node, int own_table) const;
  // Turns the name `node` that names a table (=Tariffs) into the table's data, all columns.
  void BindTableName(Tree& tree, Node& node, int table) const;

  // calculation.cc
  void BuildPlan();
  void MarkDue(std::vector<int>& due);
  // Drops the memo's entries over an area the cells set since, or the formulas due now,
  // may change. REQUIRES: MarkDue's marks made.
  void PruneMemo();
  // `in_order`: `due` is in an order already, each after the due formulas it reads.
  void Run(const std::vector<int>& due, bool throw_circular, bool in_order = false);
  // The due formulas the formula reads through any number of due formulas, and it, each after
  // what it reads. REQUIRES: the plan made and acyclic.
  void DueBefore(int formula, std::vector<int>& order);
  // A due formula about to be read: it and the due formulas it reads, each after what it reads.
  void ComputeWithDue(int formula);
  // Before the cell changes: every due formula reading it computed, from the values the last
  // calculation saw, as it would have been then.
  void SettleReaders(int sheet, int row, int column);
  // SettleReaders for a constant about to change, marking what reads it for the next MarkDue;
  // false when the cell must go into `changed` alone (not calculating on read, the plan about
  // to be made again).
  bool ReachFromSet(int sheet, int row, int column);
  // Every formula left due computed.
  void ComputeDeferred();
  // Appends the formulas left due that are still due to `due`, and empties the list.
  void TakeDeferred(std::vector<int>& due);
  // Marks what is due and, unless it may be left for reads (`may_defer` and calculating on
  // read), computes it with every formula left due.
  void Calculate(bool may_defer);
  // `due` added to the formulas left due, those computed since taken out.
  void Defer(const std::vector<int>& due);
  // `due` in an order in which each comes after the due formulas it reads.
  void Order(const std::vector<int>& due, std::vector<int>& order);
  void OrderByWalk(const std::vector<int>& due, std::vector<int>& order);
  const std::vector<int>& RangeFormulas(int range);
  void Compute(int formula);
  // formula_family.cc
  // The memo of the formula's family for this calculation; nullptr when its members are
  // computed each alone.
  FamilyMemo* FamilyOf(const FormulaCell& f);
  // The values the formula's relative references read, as the key of its family's memo; false
  // when one of them cannot be read (the evaluation then decides whether it needs it).
  bool FamilyKey(const FormulaCell& f, const FamilyMemo& memo, std::string& key);
  void NoteFamilyUse(FamilyMemo& memo, bool found);
  void ComputeArray(int group);
  // `root`: the failure's first cell and why; "" when it is this one.
  void Fail(int formula, const std::string& why, const std::string& root);
  const Value& Read(int sheet, int row, int column);
  std::string CycleText(const std::vector<int>& cycle) const;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_IMPL_H_
