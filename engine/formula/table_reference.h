// Structured references: a formula naming a table's parts by the table's and its columns'
// names (Tariffs[kWh], Tariffs[[#This Row],[kWh]], Tariffs[[#Headers],[Month]:[kWh]],
// [@kWh] inside the table) rather than by A1 addresses. The text is read into a
// TableReference when the formula is parsed; the workbook finds the area it names when it binds
// the formula to its tables (TableArea), and from then on it is an ordinary reference.
//
// https://support.microsoft.com/en-us/office/using-structured-references-with-excel-tables-f5ed2452-2337-4f71-bed3-c8ae6d2b276e
// ECMA-376 §18.17 gives the grammar (structure-reference, intra-table-reference): the item
// specifiers #All, #Data, #Headers, #Totals and #This Row, of which only [#Headers],[#Data] and
// [#Data],[#Totals] combine; a column or a range of columns [A]:[B]; "'" before "[", "]", "#"
// and "'" in a column's name; spaces after "[", before "]" and around ",". The file writes
// [#This Row] where Excel shows "@", and always writes the table's name; both forms are read.
#ifndef CORVATEL_ENGINE_FORMULA_TABLE_REFERENCE_H_
#define CORVATEL_ENGINE_FORMULA_TABLE_REFERENCE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cells/range_address.h"
#include "engine/formula/tree.h"

namespace corvatel::engine {

// The rows a structured reference names, by its item specifiers.
enum class TableRows : std::uint8_t {
  kData,  // also what a reference without item specifiers names
  kAll,
  kHeaders,
  kTotals,
  kHeadersAndData,
  kDataAndTotals,
  kThisRow,  // "@" and #This Row: the data row the formula stands in
};

struct TableReference {
  std::string table;  // as written; empty: the table the formula stands in
  TableRows rows = TableRows::kData;
  // The columns' names with their escapes taken out; both empty: every column of the table.
  std::string first_column, last_column;
  bool operator==(const TableReference&) const = default;
};

// Reads the structured reference formula[begin, end), as the lexer delimits it. Throws
// ParseError naming the character of the formula at fault: an item specifier Excel lacks or
// one combined with what it cannot be, a bracket left open, text after the reference.
TableReference ReadTableReference(std::string_view formula, int begin, int end);

// A table (an Excel "ListObject") as the workbook holds it.
struct Table {
  std::string name;  // its display name, which formulas use
  int sheet = 0;
  cells::RangeAddress range;  // header and totals rows included
  std::vector<std::string> columns;
  int header_rows = 1, totals_rows = 0;
};

// What a structured reference names in its table.
struct TableArea {
  enum class Kind : std::uint8_t {
    kArea,     // `ref`
    kNoRows,   // #Totals of a table without a totals row: the reference is #REF!
    kRefused,  // `why`: what the table lacks for it (a column, the header row)
  };
  Kind kind = Kind::kArea;
  // Absolute rows and columns, its sheet left empty for the caller to bind; for #This Row a
  // row relative to the formula's own, bounded by the table's data rows.
  WrittenReference ref;
  std::string why;
};

// Columns are found by name without regard to case.
TableArea FindTableArea(const TableReference& reference, const Table& table);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_TABLE_REFERENCE_H_
