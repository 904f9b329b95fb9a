// The engine's one refusal, from a formula's evaluation up to the caller of the workbook: what
// it cannot compute (a function it lacks, a kind of reference it refuses, a cell computed from
// one) or cannot do for a workbook. Within a calculation the message says what the formula
// needs; the workbook names the file or the cell (Sheet!C5) and the formula before it goes on.
// The engine never guesses a result instead.
#ifndef CORVATEL_ENGINE_VALUE_ENGINE_ERROR_H_
#define CORVATEL_ENGINE_VALUE_ENGINE_ERROR_H_

#include <stdexcept>

namespace corvatel::engine {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_VALUE_ENGINE_ERROR_H_
