/*
 * Turns formula values into numbers, booleans and texts, orders two values, and gives functions
 * one view of an argument as rows and columns. The conversions and the comparison branch on a
 * value's kind and keep no state; the number and boolean readings hand an error value on, while
 * text and comparison expect the caller to have dealt with errors first. The grid copies nothing:
 * it points into the result it was built from, and asks the cell source for a referenced cell when
 * that position is read.
 */
#include "engine/eval/coercion.h"

#include <algorithm>

#include "engine/eval/cell_source.h"
#include "engine/rules/fifteen_digits.h"
#include "engine/rules/number_text.h"
#include "engine/rules/text_compare.h"
#include "engine/rules/text_number.h"

namespace corvatel::engine {

namespace {

// Grid::at returns a reference, so the empty value it hands out needs static lifetime.
const Value kEmpty;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Kind ranks for comparisons: numbers < texts < booleans.
int Rank(const Value& v) { return v.is_number() ? 0 : v.is_text() ? 1 : 2; }

}  // namespace

NumberOrError ToNumber(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kNumber:
      return value.number();
    case Value::Kind::kEmpty:
      return 0.0;
    case Value::Kind::kBoolean:
      return value.boolean() ? 1.0 : 0.0;
    case Value::Kind::kError:
      return value.error();
    case Value::Kind::kText: {
      if (auto number = TextToNumber(value.text())) {
        // The locale check runs after the text has read as a number, so text that is no number
        // gives #VALUE! rather than throwing.
        if (DateTextDependsOnLocale(value.text()))
          throw CannotCompute("the date text \"" + value.text() +
                              "\" reads as a number, but its day and month depend on the "
                              "workbook's locale, which the file does not record");
        return *number;
      }
      return Error::kValue;
    }
  }
  return Error::kValue;
}

// https://support.microsoft.com/en-us/office/if-function-69aed7c9-4e8a-4755-a9bc-aa8bbff73be2
Value ToBoolean(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kBoolean:
      return value;
    case Value::Kind::kNumber:
      return Value::Boolean(value.number() != 0);
    case Value::Kind::kEmpty:
      return Value::Boolean(false);
    case Value::Kind::kError:
      return value;
    case Value::Kind::kText:
      if (EqualsIgnoringAsciiCase(value.text(), "TRUE")) return Value::Boolean(true);
      if (EqualsIgnoringAsciiCase(value.text(), "FALSE")) return Value::Boolean(false);
      return Value::Err(Error::kValue);
  }
  return Value::Err(Error::kValue);
}

std::string ToText(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kNumber:
      return NumberToText(value.number());
    case Value::Kind::kText:
      return value.text();
    case Value::Kind::kBoolean:
      return value.boolean() ? "TRUE" : "FALSE";
    default:
      return "";
  }
}

// https://support.microsoft.com/en-us/office/calculation-operators-and-precedence-in-excel-48be406d-4975-4d31-b2b8-7af9e0e2878a
int CompareValues(const Value& a, const Value& b) {
  if (a.is_empty() && b.is_empty()) return 0;
  if (a.is_empty() || b.is_empty()) {
    const Value& other = a.is_empty() ? b : a;
    // For 5 compared with an empty cell, other is 5, c is compare(0, 5) = -1 and sign is -1, so
    // the result is 1.
    int sign = a.is_empty() ? 1 : -1;  // compare(empty, other) = sign * compare(as, other)
    int c;
    if (other.is_number()) {
      c = CompareNumbers(0, other.number());
    } else if (other.is_text()) {
      // Nothing sorts before "", so the empty side is equal or smaller.
      c = other.text().empty() ? 0 : -1;
    } else {
      c = other.boolean() ? -1 : 0;
    }
    return sign * c;
  }
  int ra = Rank(a), rb = Rank(b);
  // Different kinds never look at their contents: the text "1" is greater than the number 99.
  if (ra != rb) return ra < rb ? -1 : 1;
  if (a.is_number()) return CompareNumbers(a.number(), b.number());
  if (a.is_text()) return CompareTexts(a.text(), b.text());
  return a.boolean() == b.boolean() ? 0 : (a.boolean() ? 1 : -1);
}

Grid::Grid(CellSource& cells, const Result& result) : cells_(cells) {
  if (result.is_reference()) {
    const Reference& ref = result.reference();
    if (ref.areas.size() != 1) {
      // All three pointers stay null here, so at() must not be called unless ok() is true.
      ok_ = false;
      return;
    }
    area_ = &ref.areas[0];
    rows_ = area_->range.rows(), columns_ = area_->range.columns();
    // A range over rows 5 to 10 on a sheet last used in row 7 has 7 - 5 + 1 = 3 used rows; if the
    // last used row is 2, the -2 is clamped to 0.
    used_rows_ = std::clamp(cells.LastRow(area_->sheet) - area_->range.first_row + 1, 0, rows_);
    used_columns_ =
        std::clamp(cells.LastColumn(area_->sheet) - area_->range.first_column + 1, 0, columns_);
  } else if (result.is_array()) {
    array_ = &result.array();
    rows_ = used_rows_ = array_->rows;
    columns_ = used_columns_ = array_->columns;
  } else {
    value_ = &result.value();
  }
}

const Value& Grid::at(int row, int column) const {
  if (area_) {
    // Positions past the used part are answered without asking the cell source, which keeps
    // whole-column references cheap.
    if (row >= used_rows_ || column >= used_columns_) return kEmpty;
    return cells_.CellValue(area_->sheet, area_->range.first_row + row,
                            area_->range.first_column + column);
  }
  if (array_) return array_->at(row, column);
  return *value_;
}

}  // namespace corvatel::engine
