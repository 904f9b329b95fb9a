#include "engine/value/value.h"

namespace corvatel::engine {

void AppendKey(std::string& key, const Value& value) {
  key += static_cast<char>(value.kind());
  if (value.is_number()) {
    AppendKey(key, value.number());
  } else if (value.is_text()) {
    AppendKey(key, value.text().size());
    key += value.text();
  } else if (value.is_boolean()) {
    key += value.boolean() ? '1' : '0';
  } else if (value.is_error()) {
    key += static_cast<char>(value.error());
  }
}


}  // namespace corvatel::engine
