// LET and LAMBDA, which bind names in the formula itself (_xlpm.x as Excel saves them), and the
// functions that call a LAMBDA's value: MAP, REDUCE, SCAN, BYROW, BYCOL, MAKEARRAY, and
// ISOMITTED within a LAMBDA. A LAMBDA's value lives only while its formula is evaluated: a
// result that is one is refused (evaluator.h RefuseLambdaValue), as is a LAMBDA giving an array
// where one value of an array is made (Excel's #CALC! for both).
#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// Unbinds the names bound after it was made, when it goes.
struct Unbinder {
  explicit Unbinder(Evaluator& e) : evaluator(e), count(e.BoundCount()) {}
  ~Unbinder() { evaluator.Unbind(count); }
  Evaluator& evaluator;
  size_t count;
};

// https://support.microsoft.com/en-us/excel/let-function
// LET(name1, value1, [name2, value2, ...], calculation): each name is bound to its value for
// what follows it, a later value seeing the earlier names; a name binds again over one bound
// outside, the inner LET's in LET(x,8,LET(x,2,x+x)*x).
Result Let(Arguments& args) {
  const int count = args.count();
  if (count % 2 == 0) Refuse(args, "a name without a calculation, which Excel refuses on entry");
  Evaluator& evaluator = args.evaluator();
  Unbinder unbinder(evaluator);
  for (int i = 0; i + 1 < count; i += 2) {
    const Node& name = args.node(i);
    if (name.kind != Node::Kind::kParameter)
      Refuse(args, "argument " + std::to_string(i + 1) + " that is no name");
    evaluator.Bind(name, args.Get(i + 1));
  }
  return args.Get(count - 1);
}

// https://support.microsoft.com/en-us/excel/lambda-function
// LAMBDA(parameter..., calculation): a value that a call gives the parameters' values to
// (evaluator.h CallLambda).
Result MakeLambda(Arguments& args) {
  for (int i = 0; i + 1 < args.count(); ++i)
    if (args.node(i).kind != Node::Kind::kParameter)
      Refuse(args, "parameter " + std::to_string(i + 1) + " that is no name");
  return args.evaluator().LambdaOf(args.call());
}

// https://support.microsoft.com/en-us/excel/isomitted-function
// TRUE for a LAMBDA's parameter its call left out (LAMBDA(x,y,...)(1,), or an optional [y]
// not given); FALSE for one given.
Result IsOmitted(Arguments& args) {
  const Node& name = args.node(0);
  if (name.kind != Node::Kind::kParameter)
    Refuse(args, "an argument that is no LAMBDA parameter, of which the page says nothing");
  const Binding* bound = args.evaluator().Bound(name);
  if (!bound) return Result::Err(Error::kName);
  return Value::Boolean(bound->omitted);
}

// The LAMBDA argument `index`, which must take `parameters` parameters; nullopt, with the
// call's result in `error`, for an error value, a value that is no LAMBDA or one taking
// another number of parameters (#VALUE!, "Incorrect Parameters", as the helpers' pages say).
std::optional<Lambda> LambdaArgument(Arguments& args, int index, int parameters, Result& error) {
  const Result& given = args.Get(index);
  if (given.is_value() && given.value().is_error()) {
    error = given;
    return std::nullopt;
  }
  if (!given.is_lambda() || Evaluator::ParameterCount(given.lambda()) != parameters) {
    error = Result::Err(Error::kValue);
    return std::nullopt;
  }
  return given.lambda();
}

// Argument `index` as an array: a range's cells, a value as an array of one.
Array ArrayArgument(Arguments& args, int index) {
  const Result& given = args.Get(index);
  if (given.is_reference() && given.reference().areas.size() > 1)
    Refuse(args, "a reference of several areas");
  Result array = args.evaluator().AsArray(given);
  if (array.is_array()) return std::move(array.array());
  Array one;
  one.rows = one.columns = 1;
  one.values.push_back(array.value());
  return one;
}

// One value of the array a helper makes, from a LAMBDA's result for it.
Value OneValue(Arguments& args, const Result& result) {
  if (result.is_value()) return result.value();
  if (result.is_array() && result.array().rows == 1 && result.array().columns == 1)
    return result.array().at(0, 0);
  if (result.is_reference() && result.reference().areas.size() == 1 &&
      result.reference().areas[0].range.rows() == 1 &&
      result.reference().areas[0].range.columns() == 1)
    return args.evaluator().Single(result);
  if (result.is_lambda()) RefuseLambdaValue(args.entry().name);
  Refuse(args, "a LAMBDA giving more than one value for one element (Excel's #CALC!)");
}

Result Call(Arguments& args, const Lambda& lambda, std::vector<std::optional<Result>> arguments) {
  return args.evaluator().CallLambda(lambda, std::move(arguments), true);
}

// https://support.microsoft.com/en-us/excel/map-function
// MAP(array1, [array2, ...], lambda): the LAMBDA of each position's elements, one parameter for
// each array.
Result Map(Arguments& args) {
  const int arrays = args.count() - 1;
  Result error;
  auto lambda = LambdaArgument(args, arrays, arrays, error);
  if (!lambda) return error;
  std::vector<Array> given;
  for (int i = 0; i < arrays; ++i) {
    given.push_back(ArrayArgument(args, i));
    if (given[i].rows != given[0].rows || given[i].columns != given[0].columns)
      Refuse(args, "arrays of different sizes");
  }
  Array out;
  out.rows = given[0].rows, out.columns = given[0].columns;
  out.values.reserve(given[0].values.size());
  for (size_t k = 0; k < given[0].values.size(); ++k) {
    std::vector<std::optional<Result>> elements;
    for (const Array& a : given) elements.emplace_back(a.values[k]);
    out.values.push_back(OneValue(args, Call(args, *lambda, std::move(elements))));
  }
  return out;
}

// REDUCE's and SCAN's accumulator through the array's elements, row by row: each is the
// LAMBDA(accumulator, value) of the one before and the element, the first one's the initial
// value (left empty, an empty value: REDUCE's page sums squares from REDUCE(, A1:C2, ...)).
// `each`: SCAN's array of them.
Result Accumulate(Arguments& args, bool each) {
  Result error;
  auto lambda = LambdaArgument(args, 2, 2, error);
  if (!lambda) return error;
  Result accumulator = args.Get(0);
  Array array = ArrayArgument(args, 1);
  Array out;
  out.rows = array.rows, out.columns = array.columns;
  for (Value& element : array.values) {
    accumulator = Call(args, *lambda, {accumulator, Result(std::move(element))});
    if (each) out.values.push_back(OneValue(args, accumulator));
  }
  if (each) return out;
  return accumulator;
}

// https://support.microsoft.com/en-us/excel/reduce-function
Result Reduce(Arguments& args) { return Accumulate(args, false); }

// https://support.microsoft.com/en-us/excel/scan-function
Result Scan(Arguments& args) { return Accumulate(args, true); }

// https://support.microsoft.com/en-us/excel/byrow-function
// https://support.microsoft.com/en-us/excel/bycol-function
// The LAMBDA of each row (each column) as an array of one row (column): a column (a row) of
// the values.
template <bool kByRow>
Result ByRowOrColumn(Arguments& args) {
  Result error;
  auto lambda = LambdaArgument(args, 1, 1, error);
  if (!lambda) return error;
  Array array = ArrayArgument(args, 0);
  const int lines = kByRow ? array.rows : array.columns;
  const int length = kByRow ? array.columns : array.rows;
  Array out;
  out.rows = kByRow ? lines : 1, out.columns = kByRow ? 1 : lines;
  for (int i = 0; i < lines; ++i) {
    Array line;
    line.rows = kByRow ? 1 : length, line.columns = kByRow ? length : 1;
    for (int j = 0; j < length; ++j)
      line.values.push_back(kByRow ? array.at(i, j) : array.at(j, i));
    out.values.push_back(OneValue(args, Call(args, *lambda, {Result(std::move(line))})));
  }
  return out;
}

// https://support.microsoft.com/en-us/excel/makearray-function
// The array of rows by columns whose element is LAMBDA(row, column), numbered from 1; #VALUE!
// for a size below 1.
Result MakeArray(Arguments& args) {
  Result error;
  auto lambda = LambdaArgument(args, 2, 2, error);
  if (!lambda) return error;
  const long rows = args.integer(0), columns = args.integer(1);
  constexpr long kMostCells = 2L * cells::kMaxRows;
  if (rows > kMostCells || columns > kMostCells || rows * columns > kMostCells)
    Refuse(args, "an array of " + std::to_string(rows) + " rows by " + std::to_string(columns) +
                     " columns, larger than the engine computes");
  Array out;
  out.rows = static_cast<int>(rows), out.columns = static_cast<int>(columns);
  out.values.reserve(static_cast<size_t>(rows * columns));
  for (long i = 1; i <= rows; ++i)
    for (long j = 1; j <= columns; ++j)
      out.values.push_back(OneValue(
          args, Call(args, *lambda,
                     {Result(Value::Number(static_cast<double>(i))),
                      Result(Value::Number(static_cast<double>(j)))})));
  return out;
}

const FunctionEntry kFunctions[] = {
    {"BYCOL", 2, 2, {arg::Array(), arg::Lambda()}, 0, false, ByRowOrColumn<false>},
    {"BYROW", 2, 2, {arg::Array(), arg::Lambda()}, 0, false, ByRowOrColumn<true>},
    {"ISOMITTED", 1, 1, {arg::Lazy()}, 0, false, IsOmitted},
    {"LAMBDA", 1, 254, {arg::Lazy()}, 1, false, MakeLambda},
    {"LET", 3, 253, {arg::Lazy()}, 1, false, Let},
    {"MAKEARRAY",
     3,
     3,
     {arg::Integer().AtLeast(1, Error::kValue), arg::Integer().AtLeast(1, Error::kValue),
      arg::Lambda()},
     0,
     false,
     MakeArray},
    {"MAP", 2, 254, {arg::Lambda()}, 1, false, Map},
    {"REDUCE", 3, 3, {arg::Any(), arg::Array(), arg::Lambda()}, 0, false, Reduce},
    {"SCAN", 3, 3, {arg::Any(), arg::Array(), arg::Lambda()}, 0, false, Scan},
};

}  // namespace

std::span<const FunctionEntry> LambdaFunctions() { return kFunctions; }

}  // namespace corvatel::engine
