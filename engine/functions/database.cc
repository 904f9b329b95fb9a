// DAVERAGE, DCOUNT, DCOUNTA, DGET, DMAX, DMIN, DPRODUCT, DSTDEV, DSTDEVP, DSUM, DVAR and DVARP:
// the records (rows below the label row) of a database range that a criteria range selects, and
// the sum, count, ... of one field (column) of them.
//
// A field is a column label, without regard to case (a label that is a number or a boolean as
// its text: "1", "true"), or a column's number from 1 (truncated; TRUE is 1). A criteria range
// has labels in its first row, each naming the database's first column of that label; each
// further row is a condition on the record: every cell of it met (engine/rules'
// DatabaseCriterion), and a row with no cell set meets every record; a record is selected when
// some row meets it.
// https://support.microsoft.com/en-us/excel/dsum-function
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/database_criterion.h"
#include "engine/rules/descriptive_statistics.h"
#include "engine/rules/text_compare.h"

namespace corvatel::engine {

namespace {

// The first of the database's labels whose text is `label` (without regard to case); -1 when
// none is.
int ColumnLabelled(Arguments& args, const Grid& database, const std::string& label) {
  for (int column = 0; column < database.used_columns(); ++column) {
    const Value& header = database.at(0, column);
    if (header.is_error()) Refuse(args, "an error among the database's labels");
    if (header.is_empty()) continue;
    if (TextsEqual(ToText(header), label)) return column;
  }
  return -1;
}

// The field's column, or the call's error.
struct FieldColumn {
  int column = -1;
  std::optional<Error> error;
};

FieldColumn ReadField(Arguments& args, const Grid& database) {
  Result r = args.Get(1);
  Value field;
  if (r.is_reference()) {
    const Reference& ref = r.reference();
    if (ref.areas.size() != 1 || ref.areas[0].range.rows() != 1 ||
        ref.areas[0].range.columns() != 1)
      return {-1, Error::kValue};
    field = Grid(args.cells(), r).at(0, 0);
  } else if (r.is_value()) {
    field = r.value();
  } else {
    Refuse(args, "a field that is an array");
  }
  if (field.is_error()) return {-1, field.error()};
  if (field.is_text()) {
    int column = ColumnLabelled(args, database, field.text());
    if (column < 0) return {-1, Error::kValue};
    return {column, std::nullopt};
  }
  if (field.is_empty()) {
    for (int column = 0; column < database.columns(); ++column)
      if (database.at(0, column).is_empty())
        Refuse(args, "an empty field where the database has an empty label");
    return {-1, Error::kValue};
  }
  double number = std::trunc(field.is_boolean() ? field.boolean() : field.number());
  if (number < 1 || number > database.columns()) return {-1, Error::kValue};
  return {static_cast<int>(number) - 1, std::nullopt};
}

// One criteria row: the cells set in it, each on its database column; `never` when a cell is
// set under a label that is no column of the database.
struct Condition {
  int column;
  DatabaseCriterion criterion;
};
struct CriteriaRow {
  std::vector<Condition> conditions;
  bool never = false;
};

// The criteria rows. A row that sets nothing meets every record, whatever the others hold (an
// error among them included, as Excel's saved results show). An error as a label names no
// column, as Excel's saved results show for a text below it.
std::vector<CriteriaRow> ReadCriteria(Arguments& args, const Grid& database, const Grid& criteria) {
  if (criteria.rows() < 2)
    Refuse(args, "a criteria range of one row, without a cell below its labels");
  for (int r = 1; r < criteria.rows(); ++r) {
    bool empty = true;
    for (int c = 0; c < criteria.used_columns() && r < criteria.used_rows() && empty; ++c)
      empty = criteria.at(r, c).is_empty();
    if (empty) return {CriteriaRow()};
  }
  std::vector<int> columns;
  for (int c = 0; c < criteria.used_columns(); ++c) {
    const Value& label = criteria.at(0, c);
    columns.push_back(
        label.is_empty() || label.is_error() ? -1 : ColumnLabelled(args, database, ToText(label)));
  }
  std::vector<CriteriaRow> rows;
  for (int r = 1; r < criteria.used_rows(); ++r) {
    CriteriaRow row;
    for (int c = 0; c < criteria.used_columns(); ++c) {
      const Value& cell = criteria.at(r, c);
      if (cell.is_empty()) continue;
      if (columns[c] < 0) {
        // A text there meets no record. Another value is what a computed criterion gives (a
        // formula's TRUE or FALSE, which Excel computes again for each record).
        if (!cell.is_text())
          Refuse(args, "a computed criterion (a value under a label that is no column)");
        row.never = true;
        continue;
      }
      if (cell.is_error()) Refuse(args, "an error among the criteria");
      DatabaseCriterion criterion(cell, args.cells().date_system());
      if (!criterion.known()) Refuse(args, "an empty text among the criteria");
      row.conditions.push_back({columns[c], std::move(criterion)});
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool Meets(const std::vector<CriteriaRow>& rows, const Grid& database, int record) {
  for (const CriteriaRow& row : rows) {
    if (row.never) continue;
    bool all = true;
    for (const Condition& c : row.conditions)
      if (!(all = c.criterion.Matches(database.at(record, c.column)))) break;
    if (all) return true;
  }
  return false;
}

// Calls on_record(field value, records) for the selected records: each used record once, the
// empty records past the sheet's last used row together; the value is nullptr for a field left
// empty (DCOUNT's and DCOUNTA's: the records themselves are counted). Returns the call's error.
template <typename OnRecord>
std::optional<Error> ForEachSelected(Arguments& args, OnRecord&& on_record) {
  std::optional<Error> error;
  std::optional<Area> database_area = RangeArgument(args, 0, error, "a database or criteria range");
  if (!database_area) return error;
  Result database_ref(Reference{{*database_area}});
  Grid database(args.cells(), database_ref);
  if (database.rows() < 2) return Error::kValue;
  bool counts_records = LeftEmpty(args, 1);
  FieldColumn field;
  if (!counts_records) {
    field = ReadField(args, database);
    if (field.error) return field.error;
  }
  std::optional<Area> criteria_area = RangeArgument(args, 2, error, "a database or criteria range");
  if (!criteria_area) return error;
  Result criteria_ref(Reference{{*criteria_area}});
  Grid criteria(args.cells(), criteria_ref);
  std::vector<CriteriaRow> rows = ReadCriteria(args, database, criteria);

  for (int record = 1; record < database.used_rows(); ++record)
    if (Meets(rows, database, record))
      on_record(counts_records ? nullptr : &database.at(record, field.column), 1.0);
  const int empty_records = database.rows() - std::max(database.used_rows(), 1);
  if (empty_records > 0 && Meets(rows, database, database.rows() - 1)) {
    static const Value kEmpty;
    on_record(counts_records ? nullptr : &kEmpty, static_cast<double>(empty_records));
  }
  return std::nullopt;
}

// The field's numbers among the selected records; texts, booleans and empty cells are skipped.
// An error there is refused: the pages do not say whether it is the result.
std::optional<Error> SelectedNumbers(Arguments& args, std::vector<double>& numbers) {
  if (LeftEmpty(args, 1)) Refuse(args, "its field left empty");
  return ForEachSelected(args, [&](const Value* v, double) {
    if (v->is_error()) Refuse(args, "an error in the field of a selected record");
    if (v->is_number()) numbers.push_back(v->number());
  });
}

// https://support.microsoft.com/en-us/excel/dcount-function: the numbers among the field's
// cells (errors are not), or the records when the field is left empty.
Result DCount(Arguments& args) {
  double count = 0;
  if (auto e = ForEachSelected(args, [&](const Value* v, double records) {
        if (!v || v->is_number()) count += records;
      }))
    return Result::Err(*e);
  return NumberValue(count);
}

// https://support.microsoft.com/en-us/excel/dcounta-function: the cells that are not empty
// (errors are counted).
Result DCountA(Arguments& args) {
  double count = 0;
  if (auto e = ForEachSelected(args, [&](const Value* v, double records) {
        if (!v || !v->is_empty()) count += records;
      }))
    return Result::Err(*e);
  return NumberValue(count);
}

// https://support.microsoft.com/en-us/excel/dget-function: the one selected record's field;
// #VALUE! when none is selected, #NUM! when more are.
Result DGet(Arguments& args) {
  if (LeftEmpty(args, 1)) Refuse(args, "its field left empty");
  double selected = 0;
  Value found;
  if (auto e = ForEachSelected(args, [&](const Value* v, double records) {
        selected += records;
        found = *v;
      }))
    return Result::Err(*e);
  if (selected == 0) return Result::Err(Error::kValue);
  if (selected > 1) return Result::Err(Error::kNum);
  if (found.is_empty()) Refuse(args, "an empty cell as the one record's field");
  return found;
}

enum class Fold { kSum, kAverage, kMin, kMax, kProduct };

// https://support.microsoft.com/en-us/excel/daverage-function, dmax-function, dmin-function,
// dproduct-function: 0 when no number is selected (DAVERAGE #DIV/0!).
Result Folded(Arguments& args, Fold fold) {
  std::vector<double> x;
  if (auto e = SelectedNumbers(args, x)) return Result::Err(*e);
  if (x.empty()) return fold == Fold::kAverage ? Result::Err(Error::kDiv0) : NumberValue(0);
  double sum = 0, product = 1, least = x[0], most = x[0];
  for (double v : x) {
    sum += v, product *= v;
    least = std::min(least, v), most = std::max(most, v);
  }
  switch (fold) {
    case Fold::kSum:
      return NumberValue(sum);
    case Fold::kAverage:
      return NumberValue(sum / static_cast<double>(x.size()));
    case Fold::kMin:
      return NumberValue(least);
    case Fold::kMax:
      return NumberValue(most);
    case Fold::kProduct:
      return NumberValue(product);
  }
  return NumberValue(0);
}

// https://support.microsoft.com/en-us/excel/dstdev-function and the DSTDEVP, DVAR and DVARP
// pages: the sample and population forms, as STDEV.S, STDEV.P, VAR.S and VAR.P.
Result Spread(Arguments& args, NumberOrError (*statistic)(Sample)) {
  std::vector<double> x;
  if (auto e = SelectedNumbers(args, x)) return Result::Err(*e);
  NumberOrError n = statistic(x);
  if (!n.ok()) return Result::Err(n.error());
  return NumberValue(n.number());
}

Result DSum(Arguments& args) { return Folded(args, Fold::kSum); }
Result DAverage(Arguments& args) { return Folded(args, Fold::kAverage); }
Result DMin(Arguments& args) { return Folded(args, Fold::kMin); }
Result DMax(Arguments& args) { return Folded(args, Fold::kMax); }
Result DProduct(Arguments& args) { return Folded(args, Fold::kProduct); }
Result DStdev(Arguments& args) { return Spread(args, StdevS); }
Result DStdevP(Arguments& args) { return Spread(args, StdevP); }
Result DVar(Arguments& args) { return Spread(args, VarS); }
Result DVarP(Arguments& args) { return Spread(args, VarP); }

// The database and criteria take references; the field is a label, a number or a cell
// holding one.
constexpr ArgRule kRange = arg::Reference();
constexpr ArgRule kField = arg::Any();

const FunctionEntry kFunctions[] = {
    {"DAVERAGE", 3, 3, {kRange, kField, kRange}, 0, false, DAverage},
    {"DCOUNT", 3, 3, {kRange, kField, kRange}, 0, false, DCount},
    {"DCOUNTA", 3, 3, {kRange, kField, kRange}, 0, false, DCountA},
    {"DGET", 3, 3, {kRange, kField, kRange}, 0, false, DGet},
    {"DMAX", 3, 3, {kRange, kField, kRange}, 0, false, DMax},
    {"DMIN", 3, 3, {kRange, kField, kRange}, 0, false, DMin},
    {"DPRODUCT", 3, 3, {kRange, kField, kRange}, 0, false, DProduct},
    {"DSTDEV", 3, 3, {kRange, kField, kRange}, 0, false, DStdev},
    {"DSTDEVP", 3, 3, {kRange, kField, kRange}, 0, false, DStdevP},
    {"DSUM", 3, 3, {kRange, kField, kRange}, 0, false, DSum},
    {"DVAR", 3, 3, {kRange, kField, kRange}, 0, false, DVar},
    {"DVARP", 3, 3, {kRange, kField, kRange}, 0, false, DVarP},
};

}  // namespace

std::span<const FunctionEntry> DatabaseFunctions() { return kFunctions; }

}  // namespace corvatel::engine
