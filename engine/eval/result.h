// What evaluating a part of a formula gives: a single value, an array of values (an array
// constant, or an operation over arrays and ranges), or a reference to one or more areas of
// the workbook's sheets, which the caller reads as it needs (a whole range, one cell by
// implicit intersection, or the reference itself for ROW and OFFSET).
#ifndef CORVATEL_ENGINE_EVAL_RESULT_H_
#define CORVATEL_ENGINE_EVAL_RESULT_H_

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/value/value.h"
#include "cells/range_address.h"

namespace corvatel::engine {

// One rectangle of one sheet (sheets are numbered in workbook order from 0).
struct Area {
  int sheet = 0;
  cells::RangeAddress range;
  bool operator==(const Area&) const = default;
};

// The areas of a reference. Nearly every reference a formula evaluates has one area, which is
// held in place: a reference evaluated for each of 8,760 hourly rows costs no allocation.
class AreaList {
 public:
  AreaList() = default;
  AreaList(std::initializer_list<Area> areas) {
    for (const Area& a : areas) push_back(a);
  }

  size_t size() const { return many_.empty() ? count_ : many_.size(); }
  bool empty() const { return size() == 0; }
  const Area* begin() const { return many_.empty() ? &one_ : many_.data(); }
  const Area* end() const { return begin() + size(); }
  const Area& operator[](size_t i) const { return begin()[i]; }

  void push_back(const Area& area) {
    if (many_.empty() && count_ == 0) {
      one_ = area, count_ = 1;
      return;
    }
    if (many_.empty()) many_.push_back(one_);
    many_.push_back(area);
  }
  void append(const AreaList& other) {
    for (const Area& a : other) push_back(a);
  }

  bool operator==(const AreaList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  Area one_;
  int count_ = 0;          // of one_, while many_ is empty
  std::vector<Area> many_;  // every area, once there are two or more
};

struct Reference {
  AreaList areas;  // at least one
  bool operator==(const Reference&) const = default;
};

// Values row by row. REQUIRES: rows, columns >= 1 and values.size() == rows * columns.
struct Array {
  int rows = 0, columns = 0;
  std::vector<Value> values;

  const Value& at(int row, int column) const { return values[row * columns + column]; }
  bool operator==(const Array&) const = default;
};

struct Node;
struct Binding;

// A LAMBDA's value: its call in the formula's tree (parameters, then the body) and the names
// bound where it was written (LET's, an enclosing LAMBDA's parameters), which its body sees.
// It lives while the cell that wrote it is evaluated; a cell's result is never one.
struct Lambda {
  const Node* call = nullptr;
  std::shared_ptr<const std::vector<Binding>> captured;
};

class Result {
 public:
  Result() = default;  // the empty value
  Result(Value value) : result_(std::move(value)) {}
  Result(Array array) : result_(std::move(array)) {}
  Result(Reference reference) : result_(std::move(reference)) {}
  Result(Lambda lambda) : result_(std::move(lambda)) {}
  static Result Err(Error error) { return Value::Err(error); }

  bool is_value() const { return result_.index() == 0; }
  bool is_array() const { return result_.index() == 1; }
  bool is_reference() const { return result_.index() == 2; }
  bool is_lambda() const { return result_.index() == 3; }

  // REQUIRES: the result is of that kind.
  const Value& value() const { return std::get<Value>(result_); }
  Value& value() { return std::get<Value>(result_); }
  const Array& array() const { return std::get<Array>(result_); }
  Array& array() { return std::get<Array>(result_); }
  const Reference& reference() const { return std::get<Reference>(result_); }
  const Lambda& lambda() const { return std::get<Lambda>(result_); }

 private:
  std::variant<Value, Array, Reference, Lambda> result_;
};

// A name a LET or a LAMBDA's parameter binds (`name`: its node, "_xlpm.x") to a value; a LAMBDA's
// parameter its call left out is `omitted` (ISOMITTED).
struct Binding {
  const Node* name = nullptr;
  Result value;
  bool omitted = false;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_RESULT_H_
