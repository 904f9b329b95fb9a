#include "batch/batch_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvatel {

std::optional<double> DecimalNumber(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars reads "inf" and "nan" too; a decimal number starts with a digit, a point or a
  // minus sign followed by one of them.
  std::string_view body = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (body.empty() ||
      !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return std::nullopt;
  double number = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
    return std::nullopt;
  return number;
}

std::string WholeNumberText(double number) {
  double whole = std::trunc(number);
  if (whole == 0) return "0";  // also for -0.5, whose whole part prints as "-0"
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", whole);
  return text;
}

}  // namespace corvatel
