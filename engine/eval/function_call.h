// How the evaluator calls a worksheet function: the function's entry (its name, the least and
// most arguments, how each argument is taken, whether it is volatile, its implementation), the
// Arguments the implementation reads, and FunctionLookup, where the evaluator finds an entry by
// its key or by the index a workbook bound. The functions themselves and their registry are
// engine/functions', which installs its registry here (InstallFunctionLookup).
//
// How an argument is taken decides how the evaluator evaluates it:
//   kValue      one value: a range gives the cell crossing the formula's row or column
//               (implicit intersection); in an array context the function is applied to
//               each element instead.
//   kArray      an array: the argument is evaluated element-wise (SUMPRODUCT's); a range
//               stays a reference, read through Grid.
//   kReference  a reference, as OFFSET, ROW and SUMIF's ranges need it.
//   kAny        as it comes: SUM's arguments, where a range's texts are skipped but a text
//               typed as an argument is read as a number.
//   kBranch     a result passed on as it comes (a reference stays one: SUM(IF(x,A:A,B:B)));
//               in an array context taken element by element, as a value is.
#ifndef CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_
#define CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

enum class ArgKind : unsigned char { kValue, kArray, kReference, kAny, kBranch };

class Arguments;
using FunctionImpl = Result (*)(Arguments& args);

struct FunctionEntry {
  std::string_view name;
  int min_args, max_args;
  // How each argument is taken, one letter each: v value, a array, r reference, x any, b branch.
  // The
  // last `repeat` letters repeat for further arguments (SUMIFS: "rrv", 2).
  std::string_view kinds;
  int repeat;
  bool is_volatile;
  FunctionImpl impl;

  ArgKind KindOf(int index) const;
};

// Where the evaluator finds the functions: by key (formula_parser.h FunctionKey; nullptr when
// the engine lacks the function) and by the index a workbook bound in Node::binding.
struct FunctionLookup {
  const FunctionEntry* (*find)(std::string_view key);
  const FunctionEntry& (*at)(int index);
};

// Installs the functions the evaluator calls; the functions library installs its registry
// (functions/registry.h) when it is linked. Until then a call throws CannotCompute.
void InstallFunctionLookup(const FunctionLookup& lookup);
// The installed lookup; nullptr before one is.
const FunctionLookup* InstalledFunctionLookup();

// The arguments of one call, evaluated when the implementation asks for them, each as its
// kind says. An implementation asks for each argument at most once.
class Arguments {
 public:
  Arguments(Evaluator& evaluator, const Node& call, const FunctionEntry& entry, bool array_mode,
            const std::vector<const Result*>* given = nullptr)
      : evaluator_(evaluator), call_(call), entry_(entry), array_mode_(array_mode), given_(given) {}

  int count() const { return static_cast<int>(call_.children.size()); }
  // An argument left empty, as the second of IF(A1,,2).
  bool missing(int index) const;
  // The argument, held by the Arguments until they go (in an element-wise call, the one
  // evaluated for every element, never copied). REQUIRES: index < count().
  const Result& Get(int index);
  // Get as one value (kValue arguments are one already).
  Value GetValue(int index);
  // The argument read as a number; `if_missing` when it is left out or empty in the call.
  NumberOrError Number(int index, double if_missing = 0);
  // The argument read as a text ("&"'s rules); an error value instead when it is one.
  std::optional<Error> Text(int index, std::string& text);

  Evaluator& evaluator() { return evaluator_; }
  CellSource& cells() { return evaluator_.cells(); }
  bool array_mode() const { return array_mode_; }
  const FunctionEntry& entry() const { return entry_; }

 private:
  Evaluator& evaluator_;
  const Node& call_;
  const FunctionEntry& entry_;
  bool array_mode_;
  const std::vector<const Result*>* given_;  // arguments evaluated before, for element-wise calls
  // The arguments evaluated here: the first few in place, since most calls have few.
  static constexpr int kInline = 4;
  std::optional<Result> inline_[kInline];  // constructed only when asked for
  std::vector<Result> more_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_
