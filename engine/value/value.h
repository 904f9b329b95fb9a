// The engine computes with the cells' values (cells/value.h): empty, numbers, texts, booleans
// and Excel's seven errors, under the names its code has always used. What it adds to them is
// the byte keys of its calculation's memos.
#ifndef CORVATEL_ENGINE_VALUE_VALUE_H_
#define CORVATEL_ENGINE_VALUE_VALUE_H_

#include <string>
#include <type_traits>

#include "cells/value.h"

namespace corvatel::engine {

using cells::Describe;
using cells::Error;
using cells::ErrorFromText;
using cells::ErrorText;
using cells::Value;

// Appends the value's kind and content to `key`, for the calculation's memos: two values give
// the same bytes exactly when they are the same (texts in their case, -0 apart from 0).
void AppendKey(std::string& key, const Value& value);
// Appends the number's bytes.
template <typename T>
requires std::is_arithmetic_v<T>
void AppendKey(std::string& key, T number) {
  key.append(reinterpret_cast<const char*>(&number), sizeof number);
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_VALUE_VALUE_H_
