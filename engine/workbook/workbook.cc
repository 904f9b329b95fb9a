#include "engine/workbook/workbook.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "engine/formula/lexer.h"
#include "engine/formula/parser.h"
#include "engine/functions/registry.h"
#include "engine/workbook/impl.h"
#include "io/sheet_name.h"

namespace corvatel::engine {

namespace {

const Value kEmpty;

}  // namespace

Slot& SheetCells::At(int row, int column) {
  if (column > static_cast<int>(columns.size())) columns.resize(column);
  auto& c = columns[column - 1];
  if (row > static_cast<int>(c.size())) c.resize(row);
  last_row = std::max(last_row, row);
  last_column = std::max(last_column, column);
  return c[row - 1];
}

Workbook::Workbook() : impl_(std::make_unique<Impl>(*this)) {}
Workbook::~Workbook() = default;

std::string Workbook::CellName(const CellAddress& cell) const {
  return SheetPrefix(impl_->sheets[cell.sheet].name) + cells::ColumnLetters(cell.column) +
         std::to_string(cell.row);
}

std::string Workbook::Impl::Where(const CellAddress& cell, const std::string& formula) const {
  std::string where = file.empty() ? "" : file + ": ";
  return where + self.CellName(cell) + " =" + formula;
}

int Workbook::AddSheet(const std::string& name) {
  if (FindSheet(name)) throw EngineError("the workbook has two sheets named " + name);
  impl_->sheets.push_back(SheetCells{name, {}, 0, 0, {}, {}});
  int index = static_cast<int>(impl_->sheets.size()) - 1;
  impl_->sheet_index.emplace(FoldedSheetName(name), index);
  return index;
}

int Workbook::sheet_count() const { return static_cast<int>(impl_->sheets.size()); }
const std::string& Workbook::sheet_name(int sheet) const { return impl_->sheets.at(sheet).name; }

std::optional<int> Workbook::FindSheet(std::string_view name) const {
  auto it = impl_->sheet_index.find(FoldedSheetName(name));
  if (it == impl_->sheet_index.end()) return std::nullopt;
  return it->second;
}

void Workbook::Impl::RequireCell(const CellAddress& cell) const {
  if (cell.sheet < 0 || cell.sheet >= static_cast<int>(sheets.size()))
    throw EngineError("the workbook has no sheet number " + std::to_string(cell.sheet));
  if (cell.row < 1 || cell.row > cells::kMaxRows || cell.column < 1 ||
      cell.column > cells::kMaxColumns)
    throw EngineError("row " + std::to_string(cell.row) + ", column " +
                      std::to_string(cell.column) + " lies outside the sheet " +
                      sheets[cell.sheet].name);
}

int Workbook::SheetIndex(std::string_view name) const {
  if (auto index = FindSheet(name)) return *index;
  std::string known;
  for (const SheetCells& s : impl_->sheets) known += (known.empty() ? "" : ", ") + s.name;
  throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") + "the workbook has no sheet " +
                    std::string(name) + " (its sheets: " + known + ")");
}

void Workbook::SetCalcSettings(const CalcSettings& settings) {
  impl_->settings = settings;
  impl_->all_due = true;
}

void Workbook::SetNumberFormat(int sheet, int row, int column, std::string_view format_code) {
  impl_->RequireCell(CellAddress{sheet, row, column});
  if (!impl_->displayed) impl_->displayed = std::make_unique<DisplayedFormats>();
  impl_->displayed->Set(sheet, row, column, format_code);
  impl_->all_due = true;
}

void Workbook::Impl::AsDisplayed(int sheet, int row, int column, Value& value) {
  if (!settings.precision_as_displayed || !displayed) return;
  if (std::string why = displayed->Round(sheet, row, column, value); !why.empty())
    throw CannotCompute(why);
}

void Workbook::SetHiddenRows(int sheet, std::vector<int> rows,
                             std::vector<cells::RangeAddress> filters) {
  impl_->ComputeDeferred();
  SheetCells& cells = impl_->sheets.at(sheet);
  cells.hidden_rows = std::move(rows);
  cells.filters = std::move(filters);
  impl_->all_due = true;  // SUBTOTAL's results hang on them
}

int Workbook::Impl::FindName(std::string_view text, int scope, bool sheet_given) const {
  int found = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameSheetName(names[i].name, text)) {  // names, like sheets, in any case
      if (names[i].sheet == scope) found = static_cast<int>(i);
      if (names[i].sheet == -1 && found < 0 && !sheet_given) found = static_cast<int>(i);
    }
  }
  return found;
}

// Binds sheets, names, tables and functions; notes what the engine cannot compute.
void Workbook::Impl::BindTree(Tree& tree, int sheet, int own_table) {
  std::vector<Node*> stack{&tree.root};
  while (!stack.empty()) {
    Node& node = *stack.back();
    stack.pop_back();
    switch (node.kind) {
      case Node::Kind::kReference:
        if (!node.ref.sheet.empty()) {
          auto index = self.FindSheet(node.ref.sheet);
          if (!index) throw EngineError("the workbook has no sheet " + node.ref.sheet);
          node.binding = *index;
        }
        tree.references.push_back(&node);
        break;
      case Node::Kind::kName: {
        int scope = sheet;
        if (!node.ref.sheet.empty()) {
          auto index = self.FindSheet(node.ref.sheet);
          if (!index) throw EngineError("the workbook has no sheet " + node.ref.sheet);
          scope = *index;
        }
        int found = FindName(node.text, scope, !node.ref.sheet.empty());
        // A table's name alone names its data (=Tariffs); a defined name cannot share it.
        if (int table = FindTable(node.text); found < 0 && node.ref.sheet.empty() && table >= 0) {
          BindTableName(tree, node, table);
          break;
        }
        if (found < 0) throw EngineError("the workbook defines no name " + node.text);
        node.binding = found;
        tree.names.push_back(found);
        const Tree& named = *trees[names[found].tree];
        if (tree.lacks.empty()) tree.lacks = named.lacks;
        if (tree.refused.empty()) tree.refused = named.refused;
        tree.is_volatile |= named.is_volatile;
        tree.calls_subtotal |= named.calls_subtotal;
        break;
      }
      case Node::Kind::kFunction: {
        const FunctionEntry* entry = FindFunction(node.text);
        int count = static_cast<int>(node.children.size());
        if (!entry) {
          if (tree.lacks.empty()) tree.lacks = node.text;
        } else if (count < entry->min_args || count > entry->max_args) {
          throw EngineError(
              node.text + " takes " + std::to_string(entry->min_args) +
              (entry->max_args == entry->min_args ? "" : " to " + std::to_string(entry->max_args)) +
              " arguments, not " + std::to_string(count));
        } else {
          node.binding = FunctionIndex(*entry);
          tree.is_volatile |= entry->is_volatile;
          tree.calls_subtotal |= entry->name == "SUBTOTAL";
        }
        break;
      }
      case Node::Kind::kStructured:
        BindTableReference(tree, node, own_table);
        break;
      case Node::Kind::kThreeD:
        if (tree.refused.empty()) tree.refused = node.text;
        break;
      case Node::Kind::kExternal:
        if (tree.refused.empty()) tree.refused = node.text + LinkedWorkbook(node.text);
        break;
      default:
        break;
    }
    for (Node& child : node.children) stack.push_back(&child);
  }
}

std::string Workbook::Impl::LinkedWorkbook(std::string_view reference) const {
  size_t open = reference.find('[');
  if (open == std::string_view::npos) return "";
  size_t i = open + 1;
  size_t number = 0;
  while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && number < 100000)
    number = number * 10 + static_cast<size_t>(reference[i++] - '0');
  if (i == open + 1 || i >= reference.size() || reference[i] != ']') return "";
  if (number < 1 || number > external_links.size() || external_links[number - 1].empty())
    return "";
  return ", in the workbook " + external_links[number - 1];
}

int Workbook::Impl::AddTree(int sheet, int row, int column, std::string_view formula,
                            bool in_cell) {
  thread_local std::vector<Token> tokens;
  thread_local std::string key;
  Tokenize(formula, tokens);
  ShapeKey(tokens, row, column, key);
  key += '#';
  key += std::to_string(sheet);
  // [@kWh] names the table its cell stands in: one text, a tree for each table.
  int own_table = -1;
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::kStructured && token.text[0] == '[') {
      own_table = in_cell ? TableAt(sheet, row, column) : -1;
      key += '@';
      key += in_cell ? std::to_string(own_table) : "name";
      break;
    }
  }
  if (auto it = tree_index.find(key); it != tree_index.end()) return it->second;
  auto tree = std::make_unique<Tree>();
  tree->root = ParseTokens(formula, tokens, row, column);
  BindTree(*tree, sheet, own_table);
  trees.push_back(std::move(tree));
  int index = static_cast<int>(trees.size()) - 1;
  tree_index.emplace(key, index);
  return index;
}

void Workbook::Impl::NameReferences(int name, std::vector<const Node*>& out, int depth) const {
  if (depth > 32) throw EngineError("the name " + names[name].name + " is defined through itself");
  const Tree& tree = *trees[names[name].tree];
  out.insert(out.end(), tree.references.begin(), tree.references.end());
  for (int inner : tree.names) NameReferences(inner, out, depth + 1);
}

int Workbook::Impl::AddFormula(int sheet, int row, int column, std::string_view text, int tree,
                               std::optional<Value> saved, int origin_row, int origin_column) {
  Slot& slot = sheets[sheet].At(row, column);
  if (slot.formula >= 0) RemoveFormula(slot.formula);
  int index = static_cast<int>(formulas.size());
  FormulaCell f;
  FormulaDetail detail;
  f.sheet = sheet, f.row = row, f.column = column, f.tree = tree;
  detail.text = std::string(text);
  detail.saved = saved;
  std::vector<const Node*> references = trees[tree]->references;
  for (int name : trees[tree]->names) NameReferences(name, references, 0);
  // A name's references are placed from the cell too (see DefineName).
  for (const Node* ref : references) {
    auto range = Place(ref->ref, origin_row, origin_column);
    if (!range || OutsideThisRow(ref->ref, origin_row)) continue;
    Area area{ref->binding >= 0 ? ref->binding : sheet, *range};
    if (std::find(detail.precedents.begin(), detail.precedents.end(), area) !=
        detail.precedents.end())
      continue;
    detail.precedents.push_back(area);
    detail.range_ids.push_back(graph.Add(index, area));
  }
  if (trees[tree]->is_volatile) volatile_formulas.push_back(index);
  slot.formula = index;
  slot.value = saved ? *saved : Value();
  formulas.push_back(f);
  details.push_back(std::move(detail));
  ranges_stale = true;
  plan_stale = true;
  memo.matches.clear();
  all_due = true;
  return index;
}

void Workbook::Impl::RemoveFormula(int formula) {
  FormulaCell& f = formulas[formula];
  f.state = FormulaCell::State::kRemoved;
  sheets[f.sheet].At(f.row, f.column).formula = -1;
  ranges_stale = true;
  plan_stale = true;
  memo.matches.clear();
  changed.push_back(CellAddress{f.sheet, f.row, f.column});
  changed_all_reached = false;
}

void Workbook::SetFormula(int sheet, int row, int column, std::string_view formula,
                          std::optional<Value> saved) {
  SetSharedFormula(sheet, row, column, formula, row, column, std::move(saved));
}

void Workbook::SetSharedFormula(int sheet, int row, int column, std::string_view formula,
                                int origin_row, int origin_column, std::optional<Value> saved) {
  CellAddress cell{sheet, row, column};
  impl_->RequireCell(cell);
  impl_->ComputeDeferred();
  try {
    // Written for its first cell, the formula's relative references are offsets from there.
    int tree = impl_->AddTree(sheet, origin_row, origin_column, formula);
    impl_->AddFormula(sheet, row, column, formula, tree, std::move(saved), row, column);
  } catch (const ParseError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  } catch (const EngineError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  }
}

void Workbook::SetArrayFormula(int sheet, const cells::RangeAddress& range, std::string_view formula,
                               std::optional<Value> saved, bool spills) {
  CellAddress cell{sheet, range.first_row, range.first_column};
  impl_->RequireCell(cell);
  impl_->ComputeDeferred();
  impl_->RequireCell(CellAddress{sheet, range.last_row, range.last_column});
  try {
    int tree = impl_->AddTree(sheet, range.first_row, range.first_column, formula);
    int group = static_cast<int>(impl_->arrays.size());
    impl_->arrays.push_back(ArrayGroup{sheet, range, {}, spills});
    for (int row = range.first_row; row <= range.last_row; ++row) {
      for (int column = range.first_column; column <= range.last_column; ++column) {
        // Every cell of the range reads what the formula reads from its first cell.
        bool first = row == range.first_row && column == range.first_column;
        int f = impl_->AddFormula(sheet, row, column, formula, tree, first ? saved : std::nullopt,
                                  range.first_row, range.first_column);
        impl_->formulas[f].array_group = group;
        impl_->arrays[group].formulas.push_back(f);
      }
    }
  } catch (const ParseError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  } catch (const EngineError& e) {
    throw EngineError(impl_->Where(cell, std::string(formula)) + ": " + e.what());
  }
}

void Workbook::DefineName(const std::string& name, std::string_view formula, int sheet) {
  try {
    // Relative parts of a name are relative to A1, and so move with the cell that uses it. A
    // name may stand for a union without parentheses (Sheet1!$1:$1,Sheet1!$A:$A).
    int tree = impl_->AddTree(sheet < 0 ? 0 : sheet, 1, 1, "(" + std::string(formula) + ")", false);
    impl_->names.push_back(DefinedName{name, sheet, tree});
  } catch (const std::exception& e) {
    throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") + "the defined name " + name +
                      " =" + std::string(formula) + ": " + e.what());
  }
}

[[noreturn]] void Workbook::Impl::ThrowCannotRead(int formula) const {
  const FormulaCell& f = formulas[formula];
  const Tree& tree = *trees[f.tree];
  std::string why = !tree.lacks.empty() ? "the engine lacks the function " + tree.lacks
                    : !tree.refused.empty()
                        ? "the engine does not compute the reference " + tree.refused
                        : details[formula].failure;
  throw EngineError(Where(CellAddress{f.sheet, f.row, f.column}, details[formula].text) + ": " +
                    why);
}

Value Workbook::Get(int sheet, int row, int column) const {
  impl_->RequireCell(CellAddress{sheet, row, column});
  const Slot* slot = impl_->sheets[sheet].Find(row, column);
  if (!slot) return Value();
  if (slot->formula >= 0 && !impl_->deferred.empty() &&
      impl_->formulas[slot->formula].state == FormulaCell::State::kDirty) {
    impl_->ComputeWithDue(slot->formula);
    slot = impl_->sheets[sheet].Find(row, column);
  }
  if (slot->formula >= 0) {
    const FormulaCell& f = impl_->formulas[slot->formula];
    const Tree& tree = *impl_->trees[f.tree];
    if (!tree.lacks.empty() || !tree.refused.empty() || f.state == FormulaCell::State::kFailed)
      impl_->ThrowCannotRead(slot->formula);
  }
  return slot->value;
}

// The cells lie column by column; a count of each row's cells puts them in row order in one
// pass more. A formula written over with nothing leaves an empty slot, found by the formulas
// removed.
void Workbook::ForEachCell(
    int sheet,
    const std::function<void(int row, int column, const Value* value, bool formula)>& visit)
    const {
  impl_->ComputeDeferred();
  const SheetCells& cells = impl_->sheets.at(sheet);
  std::vector<std::pair<int, int>> cleared;  // column, row
  for (const FormulaCell& f : impl_->formulas) {
    if (f.sheet != sheet || f.state != FormulaCell::State::kRemoved) continue;
    const Slot* slot = cells.Find(f.row, f.column);
    if (slot && slot->formula < 0 && slot->value.is_empty()) cleared.push_back({f.column, f.row});
  }
  std::sort(cleared.begin(), cleared.end());
  auto count = [&](auto take) {
    auto next = cleared.begin();
    for (size_t c = 0; c < cells.columns.size(); ++c) {
      const std::vector<Slot>& column = cells.columns[c];
      for (size_t r = 0; r < column.size(); ++r) {
        bool held = column[r].formula >= 0 || !column[r].value.is_empty();
        int at_column = static_cast<int>(c) + 1, at_row = static_cast<int>(r) + 1;
        while (next != cleared.end() && *next < std::pair(at_column, at_row)) ++next;
        if (held || (next != cleared.end() && *next == std::pair(at_column, at_row)))
          take(at_row, at_column);
      }
    }
  };
  std::vector<int> row_begin(cells.last_row + 2, 0);
  count([&](int row, int) { ++row_begin[row + 1]; });
  for (size_t r = 2; r < row_begin.size(); ++r) row_begin[r] += row_begin[r - 1];
  std::vector<int> columns(row_begin.back());
  count([&](int row, int column) { columns[row_begin[row]++] = column; });
  // row_begin[r] now ends row r's columns, which begin at row_begin[r - 1].
  for (int row = 1; row <= cells.last_row; ++row) {
    for (int k = row_begin[row - 1]; k < row_begin[row]; ++k) {
      const Slot& slot = cells.columns[columns[k] - 1][row - 1];
      const Value* value = &slot.value;
      if (slot.formula >= 0) {
        const FormulaCell& f = impl_->formulas[slot.formula];
        const Tree& tree = *impl_->trees[f.tree];
        if (!tree.lacks.empty() || !tree.refused.empty() || f.state == FormulaCell::State::kFailed)
          value = nullptr;
      }
      visit(row, columns[k], value, slot.formula >= 0);
    }
  }
}

Value Workbook::Get(std::string_view sheet, int row, int column) const {
  return Get(SheetIndex(sheet), row, column);
}

void Workbook::Set(int sheet, int row, int column, Value value) {
  impl_->RequireCell(CellAddress{sheet, row, column});
  try {
    impl_->AsDisplayed(sheet, row, column, value);
  } catch (const CannotCompute& e) {
    throw EngineError((impl_->file.empty() ? "" : impl_->file + ": ") +
                      CellName(CellAddress{sheet, row, column}) + ": writing " + Describe(value) +
                      ": " + e.what());
  }
  Slot& slot = impl_->sheets.at(sheet).At(row, column);
  if (slot.formula >= 0) {
    const FormulaCell& f = impl_->formulas[slot.formula];
    if (f.array_group >= 0) {
      const cells::RangeAddress& r = impl_->arrays[f.array_group].range;
      throw EngineError(impl_->Where(CellAddress{sheet, row, column},
                                     impl_->details[slot.formula].text) +
                        ": the cell is part of the array formula over " + r.ToA1() +
                        ", which cannot be written in part");
    }
    int formula = slot.formula;
    if (!impl_->deferred.empty()) impl_->SettleReaders(sheet, row, column);
    impl_->RemoveFormula(formula);
  } else if (slot.value == value && (!value.is_number() || std::signbit(value.number()) ==
                                                             std::signbit(slot.value.number()))) {
    return;  // the same constant again changes nothing a formula reads
  } else if (!impl_->ReachFromSet(sheet, row, column)) {
    if (!impl_->deferred.empty()) impl_->SettleReaders(sheet, row, column);
    impl_->changed_all_reached = false;
  }
  impl_->memo_unchecked = true;
  Slot& again = impl_->sheets[sheet].At(row, column);
  again.value = std::move(value);
  impl_->changed.push_back(CellAddress{sheet, row, column});
}

void Workbook::Set(std::string_view sheet, int row, int column, Value value) {
  Set(SheetIndex(sheet), row, column, std::move(value));
}

std::vector<CellAddress> Workbook::FeedingFormulas(const std::vector<CellAddress>& cells) const {
  std::set<int> found;
  std::deque<int> queue;
  auto reach_from = [&](int formula) {
    for (const Area& area : impl_->details[formula].precedents) {
      const SheetCells& sheet = impl_->sheets[area.sheet];
      int last_column = std::min(area.range.last_column, sheet.last_column);
      for (int column = area.range.first_column; column <= last_column; ++column) {
        int last_row =
            std::min(area.range.last_row, static_cast<int>(sheet.columns[column - 1].size()));
        for (int row = area.range.first_row; row <= last_row; ++row) {
          int g = sheet.columns[column - 1][row - 1].formula;
          if (g >= 0 && found.insert(g).second) queue.push_back(g);
        }
      }
    }
  };
  for (const CellAddress& cell : cells) {
    const Slot* slot = impl_->sheets.at(cell.sheet).Find(cell.row, cell.column);
    if (slot && slot->formula >= 0) reach_from(slot->formula);
  }
  while (!queue.empty()) {
    int f = queue.front();
    queue.pop_front();
    reach_from(f);
  }
  std::vector<CellAddress> out;
  for (int f : found) {
    const FormulaCell& cell = impl_->formulas[f];
    out.push_back(CellAddress{cell.sheet, cell.row, cell.column});
  }
  std::sort(out.begin(), out.end());
  return out;
}

const Value& Workbook::CellValue(int sheet, int row, int column) {
  return impl_->Read(sheet, row, column);
}

SelectionMemo* Workbook::memo() {
  return impl_->settings.iterate || impl_->memo_unchecked ? nullptr : &impl_->memo;
}
int Workbook::LastRow(int sheet) const { return impl_->sheets[sheet].last_row; }
int Workbook::LastColumn(int sheet) const { return impl_->sheets[sheet].last_column; }
const Node& Workbook::NameTree(int index) const {
  return impl_->trees[impl_->names[index].tree]->root;
}
DateSystem Workbook::date_system() const { return impl_->settings.date_system; }

CellSource::RowState Workbook::RowShown(int sheet, int row) {
  const SheetCells& cells = impl_->sheets.at(sheet);
  if (!std::binary_search(cells.hidden_rows.begin(), cells.hidden_rows.end(), row))
    return RowState::kShown;
  // A filter hides rows of its range below its header; rows elsewhere were hidden by hand.
  for (const cells::RangeAddress& filter : cells.filters)
    if (row > filter.first_row && row <= filter.last_row) return RowState::kHiddenOrFiltered;
  return RowState::kHidden;
}

bool Workbook::IsSubtotalCell(int sheet, int row, int column) {
  const Slot* slot = impl_->sheets.at(sheet).Find(row, column);
  if (!slot || slot->formula < 0) return false;
  return impl_->trees[impl_->formulas[slot->formula].tree]->calls_subtotal;
}

int Workbook::FindSheetIndex(std::string_view name) { return FindSheet(name).value_or(-1); }

int Workbook::FindNameIndex(std::string_view name, int sheet) {
  return impl_->FindName(name, sheet, false);
}

}  // namespace corvatel::engine
