#include "engine/eval/argument_values.h"

#include <algorithm>
#include <cmath>

namespace corvatel::engine {

void Refuse(const Arguments& args, std::string_view why) {
  throw CannotCompute("the engine does not compute " + std::string(args.entry().name) + " with " +
                      std::string(why));
}

NumberOrError OptionalNumber(Arguments& args, int index, double if_left_out) {
  if (index >= args.count()) return if_left_out;
  if (args.missing(index) && if_left_out != 0)
    Refuse(args, "argument " + std::to_string(index + 1) +
                     " left empty, which Excel may read as 0 or as left out");
  return args.Number(index, 0);
}

std::optional<Error> WholeNumber(Arguments& args, int index, double if_left_out, long& out) {
  NumberOrError n = OptionalNumber(args, index, if_left_out);
  if (!n.ok()) return n.error();
  // Beyond any row, column or count, where the caller's range check decides.
  out = static_cast<long>(std::clamp(std::trunc(n.number()), -2e9, 2e9));
  return std::nullopt;
}

Value NumberValue(double number) {
  if (!std::isfinite(number)) return Value::Err(Error::kNum);
  return Value::Number(number == 0 ? 0.0 : number);
}

}  // namespace corvatel::engine
