// The tree a formula parses into, shared by every cell whose formula has the same shape:
// relative parts of references are kept as offsets from the formula's own cell (as Excel's
// shared formulas keep them), so the 8,760 copies of an hourly formula are one tree, and a
// reference is placed on the sheet only when a cell evaluates it. The tree is immutable once
// the workbook has bound its sheet, name and function indices.
#ifndef CORVATEL_ENGINE_FORMULA_TREE_H_
#define CORVATEL_ENGINE_FORMULA_TREE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/range_address.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// One coordinate of a reference: a row or column number when absolute ($A$1), an offset from
// the formula's cell when relative (A1).
struct Coordinate {
  int value = 0;
  bool absolute = false;
  bool operator==(const Coordinate&) const = default;
};

// A reference as written, before it is placed relative to a cell. Whole columns (A:C) and
// whole rows (3:7) have absolute row or column bounds spanning the sheet.
struct WrittenReference {
  std::string sheet;  // as written, without quotes; empty: the formula's own sheet
  Coordinate first_row, first_column, last_row, last_column;
  bool whole_columns = false, whole_rows = false;
  // A table's #This Row: the table's data rows. The formula's own row outside them names no
  // cell, and the reference is #VALUE! there, as implicit intersection gives; 0 otherwise.
  int this_row_first = 0, this_row_last = 0;
  bool operator==(const WrittenReference&) const = default;
};

enum class Operator : std::uint8_t {
  kNone,
  // unary
  kNegate,
  kPlus,
  kPercent,
  // binary
  kRange,
  kIntersect,
  kUnion,
  kPower,
  kMultiply,
  kDivide,
  kAdd,
  kSubtract,
  kConcat,
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
};

// "+", "<=", "%", " " for intersection, "," for union.
const char* OperatorText(Operator op);

struct Node {
  enum class Kind : std::uint8_t {
    kLiteral,    // value
    kMissing,    // an argument left empty: IF(A1,,2)
    kReference,  // ref; binding: the sheet's index once bound (-1: the formula's sheet)
    kName,       // text: the defined name; binding: its index once bound
    kFunction,   // text: the name in upper case without _xlfn./_xlws.; binding: registry index
    kUnary,      // op, children[0]
    kBinary,     // op, children[0], children[1]
    kArray,      // rows x columns literal children, row by row
    kParameter,  // text: a name LET or LAMBDA binds, as written: _xlpm.x (_xlop.x: optional)
    kCall,       // children[0], whose value is a LAMBDA, called with children[1...]
    // Kinds of reference the engine does not compute; text: the reference as written.
    kThreeD,      // Sheet1:Sheet3!A1
    kExternal,    // [1]Sheet1!A1
    kStructured,  // Table1[Column]
  };

  Kind kind = Kind::kLiteral;
  Operator op = Operator::kNone;
  Value value;
  std::string text;
  WrittenReference ref;
  int rows = 0, columns = 0;
  int binding = -1;
  int position = 0;  // 0-based offset of the node's first character in the formula text
  // The levels from this node down to its deepest leaf (1 for a leaf): what walking the tree
  // costs of the stack, which the parser bounds.
  int height = 1;
  bool called = false;  // kExternal: a function of another workbook, its arguments the children
  std::vector<Node> children;
};

// The range `ref` names from the cell at `row`, `column`, corners in order; nullopt when a
// relative part moves off the sheet (the reference is then #REF!).
std::optional<cells::RangeAddress> Place(const WrittenReference& ref, int row, int column);

// Whether `ref` is a table's #This Row and the formula's row `row` lies outside the table's data.
inline bool OutsideThisRow(const WrittenReference& ref, int row) {
  return ref.this_row_first > 0 && (row < ref.this_row_first || row > ref.this_row_last);
}

// "Inputs!", "'My Sheet'!": a sheet's name as a reference writes it.
std::string SheetPrefix(const std::string& sheet);

// The formula written back in A1 form for the cell at `row`, `column`, with the parentheses the
// grammar needs ("-2^2", "(1+2)*3", "A1 (5)"), which the parser reads back to the same tree.
std::string FormulaText(const Node& node, int row, int column);
// The same with every operation in parentheses, so that its grouping shows: "((-2)^2)". For
// tests.
std::string GroupedFormulaText(const Node& node, int row, int column);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_TREE_H_
