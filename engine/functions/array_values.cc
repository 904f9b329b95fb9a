#include "engine/functions/array_values.h"

#include <string>

#include "engine/eval/argument_values.h"

namespace corvatel::engine {

Values ReadValues(Arguments& args, int index) {
  const Result& r = args.Get(index);
  if (r.is_value()) {
    if (r.value().is_error()) return {{}, r.value().error()};
    return {Array{1, 1, {r.value()}}, std::nullopt};
  }
  if (r.is_array()) return {r.array(), std::nullopt};
  Grid grid(args.cells(), r);
  if (!grid.ok()) return {{}, Error::kValue};
  if (static_cast<long long>(grid.rows()) * grid.columns() > kMostCells)
    Refuse(args, "an array of " + std::to_string(grid.rows()) + " rows by " +
                     std::to_string(grid.columns()) + " columns, more than the engine holds");
  Array a{grid.rows(), grid.columns(), {}};
  a.values.reserve(static_cast<std::size_t>(a.rows) * a.columns);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.columns; ++j) a.values.push_back(grid.at(i, j));
  return {std::move(a), std::nullopt};
}

std::optional<Error> TakeGiven(Arguments& args, int first, int last) {
  for (int i = first; i <= last && i < args.count(); ++i)
    if (!args.missing(i))
      if (auto e = args.Take(i)) return e;
  return std::nullopt;
}

Result Made(Array a) {
  for (Value& v : a.values)
    if (v.is_empty()) v = Value::Number(0);
  if (a.values.size() == 1) return a.values[0];
  return a;
}

Array Sized(int rows, int columns, const Value& fill) {
  return Array{rows, columns, std::vector<Value>(static_cast<std::size_t>(rows) * columns, fill)};
}

}  // namespace corvatel::engine
