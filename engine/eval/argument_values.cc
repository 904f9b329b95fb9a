#include "engine/eval/argument_values.h"

#include <cmath>

namespace corvatel::engine {

void Refuse(const Arguments& args, std::string_view why) {
  throw CannotCompute("the engine does not compute " + std::string(args.entry().name) + " with " +
                      std::string(why));
}

Value NumberValue(double number) {
  if (!std::isfinite(number)) return Value::Err(Error::kNum);
  return Value::Number(number == 0 ? 0.0 : number);
}

}  // namespace corvatel::engine
