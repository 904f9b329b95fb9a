// The result of a rule that yields a number or, where Excel gives an error value instead,
// that error. Small and trivially copyable, so the rules that run once per cell of an
// 8,760-row range return it without allocating.
#ifndef CORVATEL_ENGINE_RULES_NUMBER_OR_ERROR_H_
#define CORVATEL_ENGINE_RULES_NUMBER_OR_ERROR_H_

#include <ostream>

#include "engine/value/value.h"

namespace corvatel::engine {

class NumberOrError {
 public:
  NumberOrError(double number) : number_(number) {}
  NumberOrError(Error error) : number_(0), error_(error), failed_(true) {}

  bool ok() const { return !failed_; }
  // REQUIRES: ok().
  double number() const { return number_; }
  // REQUIRES: !ok().
  Error error() const { return error_; }

  Value ToValue() const { return failed_ ? Value::Err(error_) : Value::Number(number_); }

  bool operator==(const NumberOrError& other) const {
    return failed_ == other.failed_ &&
           (failed_ ? error_ == other.error_ : number_ == other.number_);
  }

 private:
  double number_;
  Error error_ = Error::kValue;
  bool failed_ = false;
};

// For test failure output.
inline void PrintTo(const NumberOrError& result, std::ostream* out) {
  *out << Describe(result.ToValue());
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_NUMBER_OR_ERROR_H_
