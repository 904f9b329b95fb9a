/*
 * Reads attributes as whole numbers, with a fallback for absent ones.
 */
#include "io/xml_parse.h"

#include <charconv>

namespace corvatel {

int XmlAttributes::GetInt(std::string_view name, int fallback) const {
  std::optional<std::string_view> text = Get(name);
  if (!text) return fallback;
  int value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The entire text must parse: "12x" or an overflow gives the fallback.
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

}  // namespace corvatel
