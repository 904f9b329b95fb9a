#include "engine/eval/argument_values.h"

#include <cmath>

namespace corvatel::engine {

void Refuse(const Arguments& args, std::string_view why) {
  throw CannotCompute("the engine does not compute " + std::string(args.entry().name) + " with " +
                      std::string(why));
}

std::optional<Area> RangeArgument(Arguments& args, int index, std::optional<Error>& error,
                                  std::string_view what) {
  Result r = args.Get(index);
  if (r.is_value() && r.value().is_error()) {
    error = r.value().error();
    return std::nullopt;
  }
  if (!r.is_reference()) Refuse(args, std::string(what) + " that is not a reference");
  if (r.reference().areas.size() != 1) {
    error = Error::kValue;
    return std::nullopt;
  }
  return r.reference().areas[0];
}

Value NumberValue(double number) {
  if (!std::isfinite(number)) return Value::Err(Error::kNum);
  return Value::Number(number == 0 ? 0.0 : number);
}

}  // namespace corvatel::engine
