// REGEXTEST, REGEXEXTRACT and REGEXREPLACE: Excel's regular expressions, which are PCRE2's
// (engine/rules' regex).
#include "engine/rules/regex.h"

#include <optional>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"

namespace corvatel::engine {

namespace {

// The pattern of argument `index` compiled with the case_sensitivity of argument `mode_index`
// (0, or left out: case matters; 1: it does not; else #VALUE!); #VALUE! for a pattern PCRE2
// does not take.
struct Compiled {
  std::optional<Regex> regex;
  Error error = Error::kValue;
};
Compiled CompileArgument(Arguments& args, int index, int mode_index) {
  long mode = args.count() > mode_index ? args.integer(mode_index) : 0;
  if (mode != 0 && mode != 1) return {};
  return {Regex::Compile(args.text(index), mode == 1)};
}

// https://support.microsoft.com/en-us/office/regextest-function-7d38200b-5e5c-4196-b4e6-9bff73afbd31
Result RegexTestFunction(Arguments& args) {
  Compiled c = CompileArgument(args, 1, 2);
  if (!c.regex) return Result::Err(c.error);
  return Value::Boolean(c.regex->Test(args.text(0)));
}

// https://support.microsoft.com/en-us/office/regexextract-function-4b96c140-9205-4b6e-9fbe-6aa9e783ff57
// return_mode 0: the first match; 1: every match, in a row (as Excel's saved results spill
// them); 2: the first match's capturing groups, in a row. No match is #N/A.
Result RegexExtract(Arguments& args) {
  long mode = args.integer(2);
  if (mode < 0 || mode > 2) return Result::Err(Error::kValue);
  Compiled c = CompileArgument(args, 1, 3);
  if (!c.regex) return Result::Err(c.error);
  std::vector<Regex::Match> matches = c.regex->Matches(args.text(0), mode == 1);
  if (matches.empty()) return Result::Err(Error::kNA);
  Array out{1, 0, {}};
  if (mode == 2) {
    if (matches[0].size() < 2) return Result::Err(Error::kNA);
    for (std::size_t g = 1; g < matches[0].size(); ++g) {
      if (!matches[0][g]) Refuse(args, "a capturing group that took no part in the match");
      out.values.push_back(Value::Text(*matches[0][g]));
    }
  } else {
    for (const Regex::Match& m : matches) out.values.push_back(Value::Text(*m[0]));
  }
  out.columns = static_cast<int>(out.values.size());
  if (out.values.size() == 1) return out.values[0];
  return out;
}

// https://support.microsoft.com/en-us/office/regexreplace-function-9c030bb2-5e47-4efc-bad5-4582d7100897
// occurrence 0 (or left out): every match; n: the n-th; -n: the n-th from the end.
Result RegexReplace(Arguments& args) {
  Compiled c = CompileArgument(args, 1, 4);
  if (!c.regex) return Result::Err(c.error);
  std::optional<std::string> out = c.regex->Replace(args.text(0), args.text(2), args.integer(3));
  if (!out) return Result::Err(Error::kValue);
  return Value::Text(std::move(*out));
}

constexpr ArgRule kText = arg::Text();
constexpr ArgRule kMode = arg::Integer().Or(0);

const FunctionEntry kFunctions[] = {
    {"REGEXEXTRACT", 2, 4, {kText, kText, kMode, kMode}, 0, false, RegexExtract},
    {"REGEXREPLACE", 3, 5, {kText, kText, kText, kMode, kMode}, 0, false, RegexReplace},
    {"REGEXTEST", 2, 3, {kText, kText, kMode}, 0, false, RegexTestFunction},
};

}  // namespace

std::span<const FunctionEntry> RegexFunctions() { return kFunctions; }

}  // namespace corvatel::engine
