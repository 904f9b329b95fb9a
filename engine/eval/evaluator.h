// Evaluates a formula's tree for one cell, to Excel's rules: operators with Excel's coercions
// (texts that read as numbers and booleans take part in arithmetic; comparisons order numbers
// before texts before booleans, texts without regard to case; errors pass on, the left
// operand's first), implicit intersection where a single value is wanted from a range in an
// ordinary formula, and element-wise evaluation over arrays in array formulas and in the
// arguments that take arrays (SUMPRODUCT's). Functions are called as function_call.h says;
// IF, IFERROR, CHOOSE and the like evaluate only the argument they choose.
//
// The evaluator reads cells through CellSource (cell_source.h), which computes a cell first when
// it is due: it holds no state of its own beyond the cell it evaluates for.
#ifndef CORVATEL_ENGINE_EVAL_EVALUATOR_H_
#define CORVATEL_ENGINE_EVAL_EVALUATOR_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/cell_source.h"
#include "engine/eval/result.h"
#include "engine/eval/selection_memo.h"
#include "engine/formula/tree.h"
#include "engine/value/value.h"

namespace corvatel::engine {

struct FunctionEntry;

class Evaluator {
 public:
  // For the formula of the cell at `row`, `column` of `sheet`. `array_formula`: the cell
  // holds an array formula (t="array"), evaluated element-wise throughout.
  Evaluator(CellSource& cells, int sheet, int row, int column, bool array_formula = false)
      : cells_(cells), sheet_(sheet), row_(row), column_(column), array_formula_(array_formula) {}

  // The cell's result: a reference is read (by implicit intersection in an ordinary formula),
  // an empty cell read reads as 0. An array formula's result may be an array.
  Result EvaluateCell(const Node& root);

  // `array_mode`: references and arrays are taken element-wise rather than by implicit
  // intersection.
  Result Evaluate(const Node& node, bool array_mode);

  // One value of a result: a reference by implicit intersection with the formula's cell
  // (#VALUE! when the formula's row or column does not cross it), an array's top-left.
  Value Single(const Result& result);
  // A result as an array: a reference's cells (#VALUE! for more than one area).
  Result AsArray(Result result);

  // The names LET and LAMBDA bind (result.h Binding), innermost last: LET binds each of its
  // names for what follows it, a LAMBDA's call its parameters for its body.
  // The binding `name` (a kParameter node) reads; nullptr when none does.
  const Binding* Bound(const Node& name) const;
  void Bind(const Node& name, Result value) { scope_.push_back({&name, std::move(value)}); }
  size_t BoundCount() const { return scope_.size(); }
  void Unbind(size_t count) { scope_.resize(count); }
  // The value of the LAMBDA `call`, seeing the names bound here.
  Lambda LambdaOf(const Node& call) const;
  // `lambda` called with `arguments` (nullopt: an argument left out or empty, which ISOMITTED
  // sees), its body evaluated with its parameters bound: #VALUE! for more arguments than
  // parameters, or fewer but for optional ones, as Excel gives.
  Result CallLambda(const Lambda& lambda, std::vector<std::optional<Result>> arguments,
                    bool array_mode);
  // The number of parameters `lambda` takes.
  static int ParameterCount(const Lambda& lambda);

  CellSource& cells() { return cells_; }
  int sheet() const { return sheet_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool array_formula() const { return array_formula_; }
  // Whether a range of more than one cell was read by implicit intersection with the formula's
  // cell (or failed to cross it): a result that depends on where the formula stands.
  bool intersected() const { return intersected_; }

 private:
  Result Operate(const Node& node, bool array_mode);
  // An operator applied to its evaluated operands.
  Result UnaryOf(const Node& node, Result operand, bool array_mode);
  Result BinaryOf(const Node& node, Result left, Result right, bool array_mode);
  Result CallFunction(const Node& node, bool array_mode);
  Result ReferenceOf(const Node& node);
  Result ParameterOf(const Node& node);
  Result CallOf(const Node& node, bool array_mode);
  Result NameApart(const Node& node, bool array_mode);

  CellSource& cells_;
  int sheet_, row_, column_;
  bool array_formula_;
  bool intersected_ = false;
  // Whether an argument of `node` other than a branch is an array, which takes the call element
  // by element in an array context.
  bool Lifts(const Node& node, const FunctionEntry& entry);

  std::vector<Binding> scope_;
  int lambda_depth_ = 0;
  // Whether a binding of scope_ is a parameter left out: an array context then evaluates only
  // the branch IF chooses, as an ordinary formula does, unless the call is taken element-wise.
  bool omitted_in_scope_ = false;
};

// Throws CannotCompute for a LAMBDA's value where a value is wanted (`where`: the function
// given it, or empty for the cell's result): Excel shows #CALC!, which the engine has not.
[[noreturn]] void RefuseLambdaValue(std::string_view where);

// The value of a binary operator on two single values (arithmetic, "&", comparisons).
Value ApplyOperator(Operator op, const Value& left, const Value& right);
// -x, +x, x%.
Value ApplyUnary(Operator op, const Value& operand);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_EVALUATOR_H_
