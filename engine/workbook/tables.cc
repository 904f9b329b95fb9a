// The workbook's tables, and the structured references that name them bound to their areas.
#include <utility>

#include "engine/formula/table_reference.h"
#include "engine/workbook/impl.h"
#include "io/sheet_name.h"

namespace corvatel::engine {

void Workbook::AddTable(int sheet, const std::string& name, const cells::RangeAddress& range,
                        std::vector<std::string> columns, int header_rows, int totals_rows) {
  impl_->RequireCell(CellAddress{sheet, range.first_row, range.first_column});
  impl_->RequireCell(CellAddress{sheet, range.last_row, range.last_column});
  std::string at = (impl_->file.empty() ? "" : impl_->file + ": ") + "the table \"" + name +
                   "\" over " + SheetPrefix(impl_->sheets[sheet].name) + range.ToA1() + ": ";
  if (name.empty()) throw EngineError(at + "a table needs a name");
  if (impl_->store.FindTable(name) >= 0) throw EngineError(at + "another table has that name");
  if (static_cast<int>(columns.size()) != range.columns())
    throw EngineError(at + "it names " + std::to_string(columns.size()) + " columns for " +
                      std::to_string(range.columns()));
  if (header_rows < 0 || totals_rows < 0 || header_rows + totals_rows > range.rows())
    throw EngineError(at + std::to_string(header_rows) + " header and " +
                      std::to_string(totals_rows) + " totals rows do not fit its rows");
  impl_->store.AddTable(Table{name, sheet, range, std::move(columns), header_rows, totals_rows});
}

int FormulaStore::FindTable(std::string_view name) const {
  for (size_t i = 0; i < tables_.size(); ++i)
    if (SameSheetName(tables_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int FormulaStore::TableAt(int sheet, int row, int column) const {
  for (size_t i = 0; i < tables_.size(); ++i) {
    const Table& t = tables_[i];
    if (t.sheet == sheet && row >= t.range.first_row && row <= t.range.last_row &&
        column >= t.range.first_column && column <= t.range.last_column)
      return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The node becomes the reference to `area` of the table's sheet, its sheet bound.
void Lower(Node& node, const WrittenReference& area, int sheet, const std::string& sheet_name) {
  node.kind = Node::Kind::kReference;
  node.ref = area;
  node.ref.sheet = sheet_name;
  node.binding = sheet;
}

}  // namespace

void FormulaStore::BindTableReference(Tree& tree, Node& node, int own_table) const {
  TableReference written = ReadTableReference(node.text, 0, static_cast<int>(node.text.size()));
  int table = written.table.empty() ? own_table : FindTable(written.table);
  std::string why;
  if (table < 0 && written.table.empty()) {
    why = "it names no table, and its formula stands in none";
  } else if (table < 0) {
    std::string known;
    for (const Table& t : tables_) known += (known.empty() ? "" : ", ") + t.name;
    why = "the workbook has no table " + written.table +
          (known.empty() ? " (it has none)" : " (its tables: " + known + ")");
  } else {
    const Table& t = tables_[table];
    TableArea area = FindTableArea(written, t);
    switch (area.kind) {
      case TableArea::Kind::kArea:
        Lower(node, area.ref, t.sheet, sheets_[t.sheet].name);
        tree.references.push_back(&node);
        return;
      case TableArea::Kind::kNoRows:
        node.kind = Node::Kind::kLiteral;
        node.value = Value::Err(Error::kRef);
        return;
      case TableArea::Kind::kRefused:
        why = area.why;
        break;
    }
  }
  if (tree.refused.empty()) tree.refused = node.text + ": " + why;
}

void FormulaStore::BindTableName(Tree& tree, Node& node, int table) const {
  const Table& t = tables_[table];
  TableArea area = FindTableArea(TableReference{}, t);
  if (area.kind != TableArea::Kind::kArea) {
    if (tree.refused.empty()) tree.refused = node.text + ": " + area.why;
    return;
  }
  Lower(node, area.ref, t.sheet, sheets_[t.sheet].name);
  tree.references.push_back(&node);
}

}  // namespace corvatel::engine
