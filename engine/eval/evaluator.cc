/*
 * Walks a formula's tree recursively and yields a value, a reference, an array or a lambda.
 * References travel unread until an operator, a function or the cell's final result needs their
 * contents; they are then reduced to one value by implicit intersection or expanded to an array,
 * depending on the array mode passed down. Operators and function calls over arrays are worked out
 * element by element from single-value operations. Bound names live in one scope stack, which name
 * formulas and lambda calls replace and put back on exit, even by an exception. Excel's errors are
 * returned as values, while what the engine cannot compute is thrown.
 */
#include "engine/eval/evaluator.h"

#include <algorithm>
#include <cmath>

#include "engine/eval/coercion.h"
#include "engine/eval/function_call.h"
#include "engine/rules/fifteen_digits.h"

namespace corvatel::engine {

namespace {

const Value kEmpty;

Value NumberResult(double number) {
  // Overflow and undefined results end here: 1E308*10 is infinite in a double and becomes #NUM!.
  if (!std::isfinite(number)) return Value::Err(Error::kNum);
  return Value::Number(number == 0 ? 0.0 : number);  // never -0
}

// An array beyond this many cells (two whole columns; a whole sheet taken element-wise) is
// refused rather than allowed to exhaust the memory and the time.
constexpr long long kMaxArrayCells = 2 * cells::kMaxRows;

void RequireArraySize(long long rows, long long columns) {
  // The parameters are long long so that the product of two int sizes cannot overflow before it is
  // compared.
  if (rows * columns > kMaxArrayCells)
    throw CannotCompute("an array of " + std::to_string(rows) + " rows by " +
                        std::to_string(columns) + " columns is larger than the engine computes (" +
                        std::to_string(kMaxArrayCells) + " cells)");
}

int Rows(const Result& r) { return r.is_array() ? r.array().rows : 1; }
int Columns(const Result& r) { return r.is_array() ? r.array().columns : 1; }

// Element (row, column) of an array or single value broadcast to a larger shape: a single
// row or column repeats, a position beyond a larger array's size is #N/A.
const Value& Element(const Result& r, int row, int column, const Value& na) {
  if (!r.is_array()) return r.value();
  const Array& a = r.array();
  // With a 1x3 array in a two-row result, row 1 reads row 0 again. With a 2x1 array in a three-row
  // result, row 2 is past the end and gives na. The result refers into the operand or to na, so
  // both must outlive its use.
  int i = a.rows == 1 ? 0 : row, j = a.columns == 1 ? 0 : column;
  if (i >= a.rows || j >= a.columns) return na;
  return a.at(i, j);
}

std::string RefusedWhat(const Node& node) {
  switch (node.kind) {
    case Node::Kind::kThreeD:
      return "a reference across sheets (" + node.text + ")";
    case Node::Kind::kExternal:
      return "a reference to another workbook (" + node.text + ")";
    default:
      return "a table reference (" + node.text + ")";
  }
}

}  // namespace

// https://support.microsoft.com/en-us/office/calculation-operators-and-precedence-in-excel-48be406d-4975-4d31-b2b8-7af9e0e2878a
// Operands are taken from the left: the left one's error, or its failure to read as a number,
// comes before anything of the right one.
Value ApplyOperator(Operator op, const Value& left, const Value& right) {
  // Arithmetic skips the error checks below because ToNumber reports errors operand by operand. So
  // "abc"+#N/A is #VALUE!, from the left text, while "abc"&#N/A is #N/A.
  bool arithmetic = op == Operator::kAdd || op == Operator::kSubtract ||
                    op == Operator::kMultiply || op == Operator::kDivide || op == Operator::kPower;
  if (!arithmetic) {
    if (left.is_error()) return left;
    if (right.is_error()) return right;
  }
  switch (op) {
    case Operator::kConcat:
      return Value::Text(ToText(left) + ToText(right));
    case Operator::kEqual:
      return Value::Boolean(CompareValues(left, right) == 0);
    case Operator::kNotEqual:
      return Value::Boolean(CompareValues(left, right) != 0);
    case Operator::kLess:
      return Value::Boolean(CompareValues(left, right) < 0);
    case Operator::kGreater:
      return Value::Boolean(CompareValues(left, right) > 0);
    case Operator::kLessEqual:
      return Value::Boolean(CompareValues(left, right) <= 0);
    case Operator::kGreaterEqual:
      return Value::Boolean(CompareValues(left, right) >= 0);
    default:
      break;
  }
  NumberOrError a = ToNumber(left);
  if (!a.ok()) return Value::Err(a.error());
  NumberOrError b = ToNumber(right);
  if (!b.ok()) return Value::Err(b.error());
  double x = a.number(), y = b.number();
  switch (op) {
    case Operator::kAdd:
      return NumberResult(AddNearZero(x, y));
    case Operator::kSubtract:
      return NumberResult(SubtractNearZero(x, y));
    case Operator::kMultiply:
      return NumberResult(x * y);
    case Operator::kDivide:
      if (y == 0) return Value::Err(Error::kDiv0);
      return NumberResult(x / y);
    case Operator::kPower:
      // https://support.microsoft.com/en-us/office/power-function-d3f2908b-56f4-4c3f-895a-07fb519c362a
      if (x == 0 && y == 0) return Value::Err(Error::kNum);
      // A zero exponent has been handled above, so this is a division by zero: 0^-1 is 1/0.
      if (x == 0 && y < 0) return Value::Err(Error::kDiv0);
      // A negative base takes whole exponents only: (-2)^3 is -8, but (-2)^0.5 has no real result.
      if (x < 0 && y != std::trunc(y)) return Value::Err(Error::kNum);
      return NumberResult(std::pow(x, y));
    default:
      return Value::Err(Error::kValue);
  }
}

Value ApplyUnary(Operator op, const Value& operand) {
  // Plus converts nothing: +"abc" stays the text "abc", where -"abc" is #VALUE!.
  if (op == Operator::kPlus) return operand;
  NumberOrError n = ToNumber(operand);
  if (!n.ok()) return Value::Err(n.error());
  // Negating 0 gives -0 in floating point, which NumberResult turns back into 0.
  if (op == Operator::kNegate) return NumberResult(-n.number());
  return NumberResult(n.number() / 100);
}

Result Evaluator::EvaluateCell(const Node& root) {
  Result result = Evaluate(root, array_formula_);
  if (array_formula_) {
    // A single value or an error passes through AsArray unchanged and is finished below as in an
    // ordinary formula; a lambda also falls through, and Single refuses it.
    result = AsArray(std::move(result));
    if (result.is_array()) {
      for (Value& v : result.array().values)
        if (v.is_empty()) v = Value::Number(0);
      return result;
    }
  }
  Value value = Single(result);
  if (value.is_empty()) return Value::Number(0);
  return value;
}

Result Evaluator::Evaluate(const Node& node, bool array_mode) {
  switch (node.kind) {
    case Node::Kind::kLiteral:
      return node.value;
    case Node::Kind::kMissing:
      return Value();
    case Node::Kind::kReference:
      // No cell is read at this point. Keeping the reference lets range operators and functions
      // that take references see its address.
      return ReferenceOf(node);
    case Node::Kind::kName:
      if (node.binding < 0) return Result::Err(Error::kName);
      // The scope is set aside only when something is bound; with an empty scope the name's tree
      // can be evaluated directly. Either way its relative references are placed from this
      // formula's cell.
      if (!scope_.empty()) return NameApart(node, array_mode);
      return Evaluate(cells_.NameTree(node.binding), array_mode);
    case Node::Kind::kFunction:
      return CallFunction(node, array_mode);
    case Node::Kind::kUnary:
    case Node::Kind::kBinary:
      return Operate(node, array_mode);
    case Node::Kind::kArray: {
      Array array;
      array.rows = node.rows, array.columns = node.columns;
      array.values.reserve(node.children.size());
      // Elements are copied straight from their nodes, row by row, without being evaluated, so
      // each child must already carry its value.
      for (const Node& element : node.children) array.values.push_back(element.value);
      return array;
    }
    case Node::Kind::kParameter:
      return ParameterOf(node);
    case Node::Kind::kCall:
      return CallOf(node, array_mode);
    case Node::Kind::kThreeD:
    case Node::Kind::kExternal:
    case Node::Kind::kStructured:
      throw CannotCompute("the engine does not compute " + RefusedWhat(node));
  }
  return Result::Err(Error::kValue);
}

void RefuseLambdaValue(std::string_view where) {
  throw CannotCompute(
      where.empty()
          ? "the engine does not compute a LAMBDA as a cell's value (Excel shows #CALC!)"
          : "the engine does not compute " + std::string(where) +
                " given a LAMBDA where it takes a value (Excel's #CALC!)");
}

namespace {

// Whether two parameters' names, _xlpm.x and _xlop.X, are the same name (in any case).
bool SameParameter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Both names are expected to carry a six-character prefix, which is skipped: _xlpm.x and _xlop.X
  // differ in it but match from index 6 on.
  for (size_t i = 6; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// _xlop.x: a parameter its calls may leave out ([x] as written in Excel).
bool IsOptionalParameter(const Node& name) {
  // Index 3 is where the two prefixes part: 'o' in _xlop, 'p' in _xlpm.
  return name.text.size() > 5 && (name.text[3] == 'o' || name.text[3] == 'O');
}

// A LAMBDA's calls nest at most this deep (one calling another, or itself through a name).
constexpr int kMostLambdaDepth = 64;

}  // namespace

const Binding* Evaluator::Bound(const Node& name) const {
  // The search runs from the innermost binding outwards, so an inner name hides an outer one:
  // LET(x,1,LET(x,2,x)) reads 2. The returned pointer leads into scope_ and lasts only until the
  // scope changes.
  for (auto b = scope_.rbegin(); b != scope_.rend(); ++b)
    if (SameParameter(b->name->text, name.text)) return &*b;
  return nullptr;
}

Result Evaluator::ParameterOf(const Node& node) {
  const Binding* bound = Bound(node);
  if (!bound) return Result::Err(Error::kName);  // a name no LET or LAMBDA around it binds
  if (bound->omitted)
    throw CannotCompute("the engine does not compute the LAMBDA parameter " + node.text +
                        " its call left out, but by ISOMITTED");
  return bound->value;
}

// A name's formula sees none of the names bound where it is used.
Result Evaluator::NameApart(const Node& node, bool array_mode) {
  // The caller's bindings are moved out, not copied, and the destructor of Restore moves them back
  // once the name's formula is evaluated, whether it returns or throws. Restore must be built
  // before the flag is cleared, as it records the flag's present value.
  std::vector<Binding> outer = std::move(scope_);
  scope_.clear();
  struct Restore {
    std::vector<Binding>& scope;
    std::vector<Binding>& outer;
    bool& omitted;
    bool was_omitted;
    ~Restore() { scope = std::move(outer), omitted = was_omitted; }
  } restore{scope_, outer, omitted_in_scope_, omitted_in_scope_};
  omitted_in_scope_ = false;
  return Evaluate(cells_.NameTree(node.binding), array_mode);
}

Lambda Evaluator::LambdaOf(const Node& call) const {
  Lambda lambda;
  lambda.call = &call;
  // The lambda takes its own copy of the bindings, so it can still be called after the LET that
  // bound them has unwound. The copy is shared between copies of the lambda. The call node is only
  // pointed to, so the tree must outlive the lambda.
  if (!scope_.empty()) lambda.captured = std::make_shared<const std::vector<Binding>>(scope_);
  return lambda;
}

int Evaluator::ParameterCount(const Lambda& lambda) {
  // The last child is the body: LAMBDA(x,y,x+y) has three children and two parameters.
  return static_cast<int>(lambda.call->children.size()) - 1;
}

Result Evaluator::CallLambda(const Lambda& lambda, std::vector<std::optional<Result>> arguments,
                             bool array_mode) {
  const Node& call = *lambda.call;
  const int parameters = ParameterCount(lambda);
  const int given = static_cast<int>(arguments.size());
  // An argument left empty still counts as given, so the loop below tests just the parameters
  // missing off the end; each of those must be optional.
  if (given > parameters) return Result::Err(Error::kValue);
  for (int i = given; i < parameters; ++i)
    if (!IsOptionalParameter(call.children[i])) return Result::Err(Error::kValue);
  // Recursion through a name would otherwise go on until the stack ran out. The test comes before
  // any state is changed, so throwing here leaves nothing to restore.
  if (lambda_depth_ >= kMostLambdaDepth)
    throw CannotCompute("LAMBDA calls nest deeper than " + std::to_string(kMostLambdaDepth) +
                        " levels");
  std::vector<Binding> outer = std::move(scope_);
  scope_.clear();
  // The body sees the names bound where the lambda was written, not those where it is called.
  // Parameters are pushed after the captured names and so hide captured ones of the same name.
  if (lambda.captured) scope_ = *lambda.captured;
  struct Restore {
    std::vector<Binding>& scope;
    std::vector<Binding>& outer;
    int& depth;
    bool& omitted;
    bool was_omitted;
    ~Restore() { scope = std::move(outer), --depth, omitted = was_omitted; }
  } restore{scope_, outer, lambda_depth_, omitted_in_scope_, omitted_in_scope_};
  // The depth is raised only once Restore exists, so that each increment is paired with the
  // decrement in its destructor.
  ++lambda_depth_;
  for (int i = 0; i < parameters; ++i) {
    Binding b;
    b.name = &call.children[i];
    if (i < given && arguments[i])
      b.value = std::move(*arguments[i]);
    else
      b.omitted = true;
    scope_.push_back(std::move(b));
  }
  // Captured bindings are scanned as well as the new parameters, so a lambda written inside a call
  // with an omitted parameter keeps the flag set.
  omitted_in_scope_ = std::any_of(scope_.begin(), scope_.end(),
                                  [](const Binding& b) { return b.omitted; });
  return Evaluate(call.children.back(), array_mode);
}

// https://support.microsoft.com/en-us/office/lambda-function-bd212d27-1cd1-4321-a34a-ccbf254b8b67
// LAMBDA(x, x+1)(5): the callee's value called with the arguments, each as it comes (a
// reference stays one); one left empty, as in (1,), is left out.
Result Evaluator::CallOf(const Node& node, bool array_mode) {
  Result callee = Evaluate(node.children[0], array_mode);
  if (!callee.is_lambda()) {
    // An error in place of the lambda is the result of the call, and the arguments are then not
    // evaluated.
    if (callee.is_value() && callee.value().is_error()) return callee;
    throw CannotCompute("the engine does not compute a call of a value that is no LAMBDA");
  }
  std::vector<std::optional<Result>> arguments;
  arguments.reserve(node.children.size() - 1);
  for (size_t i = 1; i < node.children.size(); ++i) {
    const Node& child = node.children[i];
    if (child.kind == Node::Kind::kMissing)
      arguments.emplace_back();
    else
      arguments.emplace_back(Evaluate(child, array_mode));
  }
  return CallLambda(callee.lambda(), std::move(arguments), array_mode);
}

Result Evaluator::ReferenceOf(const Node& node) {
  auto range = Place(node.ref, row_, column_);
  if (!range) return Result::Err(Error::kRef);
  // https://support.microsoft.com/en-us/office/using-structured-references-with-excel-tables-f5ed2452-2337-4f71-bed3-c8ae6d2b276e
  // #This Row forces implicit intersection, which a row outside the table's data fails.
  if (OutsideThisRow(node.ref, row_)) return Result::Err(Error::kValue);
  // Without this test, a reference naming a sheet that was not resolved would fall back to the
  // formula's own sheet below and read the wrong cells.
  if (!node.ref.sheet.empty() && node.binding < 0)
    throw CannotCompute("the sheet " + node.ref.sheet + " was not found");
  Reference ref;
  ref.areas.push_back(Area{node.binding >= 0 ? node.binding : sheet_, *range});
  return ref;
}

Value Evaluator::Single(const Result& result) {
  if (result.is_value()) return result.value();
  if (result.is_array()) return result.array().at(0, 0);
  if (result.is_lambda()) RefuseLambdaValue("");
  const Reference& ref = result.reference();
  if (ref.areas.size() != 1) return Value::Err(Error::kValue);
  const Area& area = ref.areas[0];
  const cells::RangeAddress& r = area.range;
  int row, column;
  if (r.rows() == 1 && r.columns() == 1) {
    row = r.first_row, column = r.first_column;
  } else {
    // Set before the range is tested, so that a failed crossing is recorded as depending on the
    // formula's position too.
    intersected_ = true;
    // A formula in C3 reading A1:A5 gets A3, and one in C9 gets #VALUE!. A block such as A1:B2 is
    // neither one column nor one row, so it gives #VALUE! wherever the formula stands.
    if (r.columns() == 1 && row_ >= r.first_row && row_ <= r.last_row)
      row = row_, column = r.first_column;
    else if (r.rows() == 1 && column_ >= r.first_column && column_ <= r.last_column)
      row = r.first_row, column = column_;
    else
      return Value::Err(Error::kValue);
  }
  return cells_.CellValue(area.sheet, row, column);
}

Result Evaluator::AsArray(Result result) {
  if (!result.is_reference()) return result;
  const Reference& ref = result.reference();
  if (ref.areas.size() != 1) return Result::Err(Error::kValue);
  Grid grid(cells_, result);
  Array array;
  // The size is checked before the allocation below, which would otherwise be attempted for a
  // whole sheet.
  RequireArraySize(grid.rows(), grid.columns());
  array.rows = grid.rows(), array.columns = grid.columns();
  array.values.resize(static_cast<size_t>(array.rows) * array.columns);
  // Only the used part is read; the other elements keep the empty value that resize gave them. For
  // a whole column last used in row 10, ten cells are read.
  for (int i = 0; i < grid.used_rows(); ++i)
    for (int j = 0; j < grid.used_columns(); ++j)
      array.values[static_cast<size_t>(i) * array.columns + j] = grid.at(i, j);
  return array;
}

// An operator chain (=0+0+...+0, =1%%%, =----1) is a tree whose left side is as deep as the chain
// is long. Short trees are evaluated by recursion; down a tall tree's left side the operators
// are gathered in a loop and applied on the way back up, each right operand evaluated in its
// turn, so that a chain as long as Excel's 8,192 characters allow costs no stack. Left to right
// as before: the leftmost operand first, then each right operand.
Result Evaluator::Operate(const Node& node, bool array_mode) {
  constexpr int kTall = 48;
  if (node.height <= kTall) {
    if (node.kind == Node::Kind::kUnary)
      return UnaryOf(node, Evaluate(node.children[0], array_mode), array_mode);
    // The left operand has a statement of its own because C++ leaves the order in which function
    // arguments are evaluated open.
    Result left = Evaluate(node.children[0], array_mode);
    return BinaryOf(node, std::move(left), Evaluate(node.children[1], array_mode), array_mode);
  }
  std::vector<const Node*> spine;
  const Node* operand = &node;
  // The descent stops at the first node that is no operator or is at most kTall high. For a chain
  // of height 100 that loses one level per step, the spine takes heights 100 down to 49, 52 nodes,
  // and recursion handles the remaining 48.
  while ((operand->kind == Node::Kind::kUnary || operand->kind == Node::Kind::kBinary) &&
         operand->height > kTall) {
    spine.push_back(operand);
    operand = &operand->children[0];
  }
  Result result = Evaluate(*operand, array_mode);
  // The spine was gathered from the top down, so it is applied in reverse, innermost operator
  // first.
  for (auto op = spine.rbegin(); op != spine.rend(); ++op) {
    const Node& n = **op;
    result = n.kind == Node::Kind::kUnary
                 ? UnaryOf(n, std::move(result), array_mode)
                 : BinaryOf(n, std::move(result), Evaluate(n.children[1], array_mode), array_mode);
  }
  return result;
}

Result Evaluator::UnaryOf(const Node& node, Result operand, bool array_mode) {
  // Returned before any reading, so a reference under a plus stays a reference.
  if (node.op == Operator::kPlus) return operand;
  if (array_mode) operand = AsArray(std::move(operand));
  // Outside array mode a range is reduced by implicit intersection here, whereas an array, such as
  // a constant {1,2}, is still taken element-wise.
  if (!operand.is_array()) return ApplyUnary(node.op, Single(operand));
  for (Value& v : operand.array().values) v = ApplyUnary(node.op, v);
  return operand;
}

Result Evaluator::BinaryOf(const Node& node, Result left, Result right, bool array_mode) {
  switch (node.op) {
    case Operator::kRange:
    case Operator::kIntersect:
    case Operator::kUnion: {
      // These operators work on addresses, so operands are not read. The left operand is judged
      // first, and its own error is preferred to #VALUE!.
      if (!left.is_reference())
        return left.is_value() && left.value().is_error() ? left : Result::Err(Error::kValue);
      if (!right.is_reference())
        return right.is_value() && right.value().is_error() ? right : Result::Err(Error::kValue);
      const auto& a = left.reference().areas;
      const auto& b = right.reference().areas;
      Reference out;
      if (node.op == Operator::kUnion) {
        out.areas = a;
        // Areas are appended without merging, so a cell that lies in both operands appears twice.
        out.areas.append(b);
        return out;
      }
      if (node.op == Operator::kRange) {
        if (a.size() != 1 || b.size() != 1 || a[0].sheet != b[0].sheet)
          return Result::Err(Error::kValue);
        // The result is the smallest rectangle around both: B2:C3 joined with A5 is A2:C5.
        const auto &x = a[0].range, &y = b[0].range;
        out.areas.push_back(
            Area{a[0].sheet,
                 {std::min(x.first_row, y.first_row), std::min(x.first_column, y.first_column),
                  std::max(x.last_row, y.last_row), std::max(x.last_column, y.last_column)}});
        return out;
      }
      // https://support.microsoft.com/en-us/office/calculation-operators-and-precedence-in-excel-48be406d-4975-4d31-b2b8-7af9e0e2878a
      for (const Area& p : a) {
        // Each area on the left meets each on the right, and every overlap becomes an area of its
        // own: A1:C3 with B2:D4 gives B2:C3.
        for (const Area& q : b) {
          if (p.sheet != q.sheet) continue;
          cells::RangeAddress r{std::max(p.range.first_row, q.range.first_row),
                               std::max(p.range.first_column, q.range.first_column),
                               std::min(p.range.last_row, q.range.last_row),
                               std::min(p.range.last_column, q.range.last_column)};
          if (r.first_row <= r.last_row && r.first_column <= r.last_column)
            out.areas.push_back(Area{p.sheet, r});
        }
      }
      if (out.areas.empty()) return Result::Err(Error::kNull);
      return out;
    }
    default:
      break;
  }
  if (array_mode) {
    left = AsArray(std::move(left));
    right = AsArray(std::move(right));
  }
  // References remain here only outside array mode, or as lambdas that Single refuses; arrays are
  // left whole for the element-wise loop.
  if (!left.is_value() && !left.is_array()) left = Single(left);
  if (!right.is_value() && !right.is_array()) right = Single(right);
  if (!left.is_array() && !right.is_array())
    return ApplyOperator(node.op, left.value(), right.value());
  Array out;
  // The larger extent is taken in each direction: a 3x1 column with a 1x2 row gives 3x2. A 2x1
  // with a 3x1 gives three rows, the last reading #N/A for the shorter operand.
  out.rows = std::max(Rows(left), Rows(right));
  out.columns = std::max(Columns(left), Columns(right));
  RequireArraySize(out.rows, out.columns);
  out.values.reserve(static_cast<size_t>(out.rows) * out.columns);
  const Value na = Value::Err(Error::kNA);
  for (int i = 0; i < out.rows; ++i)
    for (int j = 0; j < out.columns; ++j)
      out.values.push_back(
          ApplyOperator(node.op, Element(left, i, j, na), Element(right, i, j, na)));
  return out;
}

bool Evaluator::Lifts(const Node& node, const FunctionEntry& entry) {
  for (size_t i = 0; i < node.children.size(); ++i) {
    ArgKind kind = entry.KindOf(static_cast<int>(i));
    const Node& child = node.children[i];
    // Branches are passed over because evaluating one might read the omitted parameter, which
    // ParameterOf refuses by throwing.
    if (kind == ArgKind::kBranch || !TakesOneValue(kind) || child.kind == Node::Kind::kMissing)
      continue;
    // The value serves only to learn the shape and is dropped; the call evaluates its arguments
    // again.
    Result r = AsArray(Evaluate(child, true));
    if (r.is_array() && (r.array().rows > 1 || r.array().columns > 1)) return true;
  }
  return false;
}

Result Evaluator::CallFunction(const Node& node, bool array_mode) {
  const FunctionLookup* functions = InstalledFunctionLookup();
  const FunctionEntry* entry = !functions          ? nullptr
                               : node.binding >= 0 ? &functions->at(node.binding)
                                                   : functions->find(node.text);
  if (!entry) throw CannotCompute("the engine lacks the function " + node.text);
  int given_count = static_cast<int>(node.children.size());
  if (given_count < entry->min_args || given_count > entry->max_args)
    throw CannotCompute(node.text + " takes " + std::to_string(entry->min_args) + " to " +
                        std::to_string(entry->max_args) + " arguments, not " +
                        std::to_string(given_count));
  // LET, LAMBDA and ISOMITTED evaluate their arguments themselves, in an array context too;
  // within a LAMBDA whose call left a parameter out, IF's branches are evaluated as chosen
  // (IF(ISOMITTED(b),a,a*b)), unless an array takes the call element by element.
  if (!array_mode || entry->args[0].kind == ArgKind::kLazy ||
      (omitted_in_scope_ && !Lifts(node, *entry))) {
    // No evaluated arguments are handed over on this path. An error from ReadLeading becomes the
    // call's result without the function running.
    Arguments args(*this, node, *entry, array_mode);
    if (auto error = args.ReadLeading()) return Result::Err(*error);
    return entry->impl(args);
  }
  // In an array context every argument is evaluated first, so that a single-value argument
  // given an array or a range makes the function apply to each of its elements.
  int count = static_cast<int>(node.children.size());
  std::vector<Result> evaluated(count);
  int rows = 1, columns = 1;
  bool lift = false;
  for (int i = 0; i < count; ++i) {
    const Node& child = node.children[i];
    // The slot keeps its default Result; whether an argument was left out can still be seen from
    // the node.
    if (child.kind == Node::Kind::kMissing) continue;
    ArgKind kind = entry->KindOf(i);
    Result r = Evaluate(child, true);
    if (r.is_lambda() && kind != ArgKind::kLambda) RefuseLambdaValue(entry->name);
    if (TakesOneValue(kind)) {
      r = AsArray(std::move(r));
      // A 1x1 array, such as a reference to one cell becomes, is unwrapped to its value and does
      // not make the call element-wise. Arguments that take more than one value are not expanded
      // and are passed whole for each element.
      if (r.is_array() && (r.array().rows > 1 || r.array().columns > 1)) {
        lift = true;
        rows = std::max(rows, r.array().rows);
        columns = std::max(columns, r.array().columns);
      } else if (r.is_array()) {
        r = r.array().at(0, 0);
      }
    }
    evaluated[i] = std::move(r);
  }
  std::vector<const Result*> given(count);
  // These pointers lead into evaluated, which must not be resized from here on.
  for (int i = 0; i < count; ++i) given[i] = &evaluated[i];
  if (!lift) {
    Arguments args(*this, node, *entry, true, &given);
    if (auto error = args.ReadLeading()) return Result::Err(*error);
    return entry->impl(args);
  }
  Array out;
  // Rows and columns were maximised separately, so arguments that are each small enough, such as a
  // long column and a long row, can still combine into too large a result.
  RequireArraySize(rows, columns);
  out.rows = rows, out.columns = columns;
  out.values.reserve(static_cast<size_t>(rows) * columns);
  const Value na = Value::Err(Error::kNA);
  std::vector<Result> elements(count);
  // A function gives the same result for the same elements: the empty cells of a whole column
  // past its used rows are computed once. Volatile functions (RAND) are called for each.
  bool repeats = false;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      bool same = repeats && !entry->is_volatile;
      for (int k = 0; k < count; ++k) {
        ArgKind kind = entry->KindOf(k);
        if (TakesOneValue(kind) && evaluated[k].is_array()) {
          const Value& element = Element(evaluated[k], i, j, na);
          // On the first pass repeats is false, so the && keeps elements[k] from being read before
          // it has been filled. It must be compared before the next line overwrites it.
          same = same && elements[k].value() == element;
          // Stored even when same is already false, so the next position is compared with its
          // direct predecessor. For the elements 7, 7, 8, 7 the function runs three times, as only
          // the second repeats the one before.
          elements[k] = element;
          given[k] = &elements[k];
        }
      }
      if (same) {
        out.values.push_back(out.values.back());
        continue;
      }
      Arguments args(*this, node, *entry, true, &given);
      // A leading argument's error fills this element alone and the loop goes on. Otherwise the
      // function's result is cut to one value by Single, so a function that returns an array
      // contributes its top-left element.
      if (auto error = args.ReadLeading())
        out.values.push_back(Value::Err(*error));
      else
        out.values.push_back(Single(entry->impl(args)));
      repeats = true;
    }
  }
  return out;
}

}  // namespace corvatel::engine
