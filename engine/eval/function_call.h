// How the evaluator calls a worksheet function: the function's entry (its name, the least and
// most arguments, what each argument takes, whether it is volatile, its implementation), the
// Arguments the implementation reads, and FunctionLookup, where the evaluator finds an entry by
// its key or by the index a workbook bound. The functions themselves and their registry are
// engine/functions', which installs its registry here (InstallFunctionLookup).
//
// What an argument takes decides how the evaluator evaluates it:
//   kNumber     a number, as arithmetic reads one (coercion.h ToNumber).
//   kInteger    a number truncated towards zero, as Excel truncates row and column numbers,
//               counts and indices; one beyond any row, column or count is held at +-2e9.
//   kText       a text, as "&" writes one.
//   kLogical    TRUE or FALSE, as IF reads its condition.
//   kValue      one value as it is: a range gives the cell crossing the formula's row or column
//               (implicit intersection); in an array context the function is applied to each
//               element instead, as it is for the four above.
//   kArray      an array: the argument is evaluated element-wise (SUMPRODUCT's); a range
//               stays a reference, read through Grid.
//   kReference  a reference, as OFFSET, ROW and SUMIF's ranges need it.
//   kAny        as it comes: SUM's arguments, where a range's texts are skipped but a text
//               typed as an argument is read as a number.
//   kBranch     a result passed on as it comes (a reference stays one: SUM(IF(x,A:A,B:B)));
//               in an array context taken element by element, as a value is.
//   kLazy       a part of the formula the implementation evaluates itself, when and as often as
//               it needs to, with the names it binds (LET's names and values, LAMBDA's
//               parameters and body): never evaluated before, not even in an array context.
//   kLambda     a LAMBDA's value, which the implementation calls (MAP's, REDUCE's), or an array
//               as kArray takes it (MAP's arrays, which come before its LAMBDA); never element by
//               element. No other kind takes a LAMBDA: one given to another argument is refused
//               (Excel's #CALC!).
//
// Before the implementation runs, the arguments are read from the first one on, in order, as
// long as each is a number, an integer, a text or a logical, or a value or an array whose error
// value is the call's result (`errors_pass`): a number, integer or logical left out is its
// default, a text left out is ""; an error value, or a text that reads as no number where a
// number is wanted (#VALUE!), is the call's result before anything to its right is evaluated,
// so that the leftmost error wins. Then each number and integer read is held to its bounds, in
// order. The arguments from the first of another kind on are read when the implementation asks
// (Get, or Take for one typed), so that IF evaluates only the branch it chooses.
#ifndef CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_
#define CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/evaluator.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

enum class ArgKind : unsigned char {
  kNone,  // past the arguments a row lists
  kNumber,
  kInteger,
  kText,
  kLogical,
  kValue,
  kArray,
  kReference,
  kAny,
  kBranch,
  kLazy,
  kLambda,
};

// Whether the argument is one value in an ordinary formula and taken element by element in an
// array context.
constexpr bool TakesOneValue(ArgKind kind) {
  return kind != ArgKind::kArray && kind != ArgKind::kReference && kind != ArgKind::kAny &&
         kind != ArgKind::kLazy && kind != ArgKind::kLambda;
}
// Whether the argument is coerced to its kind before the implementation runs.
constexpr bool IsTyped(ArgKind kind) {
  return kind == ArgKind::kNumber || kind == ArgKind::kInteger || kind == ArgKind::kText ||
         kind == ArgKind::kLogical;
}

// What one argument takes, as a function's row lists it (arg::Number().Or(10).Above(0)).
struct ArgRule {
  ArgKind kind = ArgKind::kNone;
  // A number's, an integer's or a logical's (0 FALSE, else TRUE) value when the call stops
  // before it.
  double if_left_out = 0;
  // An argument written but left empty, as in ROUND(2.5,), reads as an empty cell does (0, "",
  // FALSE; IF's page documents that for IF's values). Where the default is not 0 the page does
  // not say which of the two Excel applies, and the call is refused, unless the page says it
  // reads as empty (`empty_reads_empty`: MATCH's match_type, VLOOKUP's range_lookup).
  bool empty_reads_empty = false;
  // A value or an array whose error value is the call's result (MATCH's lookup_value).
  bool errors_pass = false;
  // A number, an integer or a text that may not be TRUE or FALSE: #VALUE! for one, as the
  // functions that came from the Analysis ToolPak have it (EOMONTH(A1,TRUE), BIN2DEC(TRUE)).
  bool no_logical = false;
  // The least a number or an integer may be (`least_excluded`: it must be above it), and the
  // call's result below it.
  double least = -std::numeric_limits<double>::infinity();
  bool least_excluded = false;
  Error below = Error::kNum;

  constexpr ArgRule Or(double default_value) const {
    ArgRule s = *this;
    s.if_left_out = default_value;
    return s;
  }
  constexpr ArgRule EmptyReadsEmpty() const {
    ArgRule s = *this;
    s.empty_reads_empty = true;
    return s;
  }
  constexpr ArgRule ErrorsPass() const {
    ArgRule s = *this;
    s.errors_pass = true;
    return s;
  }
  constexpr ArgRule NoLogical() const {
    ArgRule s = *this;
    s.no_logical = true;
    return s;
  }
  constexpr ArgRule AtLeast(double bound, Error error = Error::kNum) const {
    ArgRule s = *this;
    s.least = bound, s.least_excluded = false, s.below = error;
    return s;
  }
  constexpr ArgRule Above(double bound, Error error = Error::kNum) const {
    ArgRule s = *this;
    s.least = bound, s.least_excluded = true, s.below = error;
    return s;
  }
};

// The rows' words for the kinds.
namespace arg {
constexpr ArgRule Number() { return {ArgKind::kNumber}; }
constexpr ArgRule Integer() { return {ArgKind::kInteger}; }
constexpr ArgRule Text() { return {ArgKind::kText}; }
constexpr ArgRule Logical() { return {ArgKind::kLogical}; }
constexpr ArgRule Value() { return {ArgKind::kValue}; }
constexpr ArgRule Array() { return {ArgKind::kArray}; }
constexpr ArgRule Reference() { return {ArgKind::kReference}; }
constexpr ArgRule Any() { return {ArgKind::kAny}; }
constexpr ArgRule Branch() { return {ArgKind::kBranch}; }
constexpr ArgRule Lazy() { return {ArgKind::kLazy}; }
constexpr ArgRule Lambda() { return {ArgKind::kLambda}; }
}  // namespace arg

class Arguments;
using FunctionImpl = Result (*)(Arguments& args);

struct FunctionEntry {
  static constexpr int kMostListed = 6;

  std::string_view name;
  int min_args, max_args;
  // What each argument takes, in order; the last `repeat` repeat for further arguments
  // (SUMIFS: reference, reference, value and 2). An argument past them is a value.
  ArgRule args[kMostListed];
  int repeat;
  bool is_volatile;
  FunctionImpl impl;

  // The arguments the row lists.
  int listed() const;
  const ArgRule& RuleOf(int index) const;
  ArgKind KindOf(int index) const { return RuleOf(index).kind; }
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

// The arguments of one call: those read before the implementation runs (above), and the others
// evaluated when the implementation asks for them, each as its kind says. An implementation
// asks for each argument at most once.
class Arguments {
 public:
  Arguments(Evaluator& evaluator, const Node& call, const FunctionEntry& entry, bool array_mode,
            const std::vector<const Result*>* given = nullptr)
      : evaluator_(evaluator), call_(call), entry_(entry), array_mode_(array_mode), given_(given) {}

  // Reads the arguments taken before the implementation runs; the call's result when one of
  // them decides it. The evaluator calls it once, first.
  std::optional<Error> ReadLeading();

  int count() const { return static_cast<int>(call_.children.size()); }
  // An argument left empty, as the second of IF(A1,,2).
  bool missing(int index) const;
  // The argument, held by the Arguments until they go (in an element-wise call, the one
  // evaluated for every element, never copied). REQUIRES: index < count().
  const Result& Get(int index);
  // Get as one value (kValue arguments are one already).
  Value GetValue(int index);

  // A typed argument that follows one read when asked (TEXTJOIN's ignore_empty after its
  // delimiters), read as ReadLeading reads one, its bounds included.
  std::optional<Error> Take(int index);
  // A typed argument as read. REQUIRES: its kind is that, and it was read (ReadLeading or Take).
  double number(int index) const { return numbers_[index]; }
  long integer(int index) const { return static_cast<long>(numbers_[index]); }
  bool logical(int index) const { return numbers_[index] != 0; }
  const std::string& text(int index) const;

  // The call's node and an argument's, for the functions that read the formula itself (LET's
  // names, LAMBDA's parameters).
  const Node& call() const { return call_; }
  const Node& node(int index) const { return call_.children[index]; }

  Evaluator& evaluator() { return evaluator_; }
  CellSource& cells() { return evaluator_.cells(); }
  bool array_mode() const { return array_mode_; }
  const FunctionEntry& entry() const { return entry_; }

 private:
  std::optional<Error> Read(int index);
  std::optional<Error> Bound(int index) const;
  Result& Held(int index);

  Evaluator& evaluator_;
  const Node& call_;
  const FunctionEntry& entry_;
  bool array_mode_;
  const std::vector<const Result*>* given_;  // arguments evaluated before, for element-wise calls
  // The arguments evaluated here: the first few in place, since most calls have few.
  static constexpr int kInline = 4;
  std::optional<Result> inline_[kInline];  // constructed only when asked for
  std::vector<Result> more_;
  // The leading arguments evaluated before the implementation ran (bit i: argument i).
  unsigned read_ = 0;
  // The numbers, integers and logicals read (a logical as 1 or 0); texts are held as values.
  double numbers_[FunctionEntry::kMostListed];
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_EVAL_FUNCTION_CALL_H_
