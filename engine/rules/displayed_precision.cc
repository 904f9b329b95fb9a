#include "engine/rules/displayed_precision.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/rules/number_text.h"
#include "engine/rules/rounding.h"

namespace corvatel::engine {

namespace {

// The code without what shows no digits: "_x" spacing, "*x" fill and "[$...]" currency and
// locale tags. Quoted text and escaped characters stay as they are.
std::string WithoutSpacing(std::string_view code) {
  std::string out;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? code.size() : close + 1;
      out.append(code.substr(i, end - i));
      i = end - 1;
    } else if (c == '\\' && i + 1 < code.size()) {
      out.append(code.substr(i, 2));  // a character beyond ASCII runs on as it is
      ++i;
    } else if (c == '_' || c == '*') {
      ++i;
      while (i + 1 < code.size() && (code[i + 1] & 0xC0) == 0x80) ++i;
    } else if (c == '[' && i + 1 < code.size() && code[i + 1] == '$' &&
               code.find(']', i) != std::string_view::npos) {
      i = code.find(']', i);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool IsDigitCode(Code c) { return c == Code::kZero || c == Code::kHash || c == Code::kQuestion; }

// The decimal exponent of the number's 15-significant-digit form. REQUIRES: number != 0.
int DecimalExponent(double number) {
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, std::fabs(number), std::chars_format::scientific, 14);
  const char* e = text;
  while (*e != 'e') ++e;
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
  return exponent;
}

}  // namespace

// The digits a section shows, read as TEXT reads them (text_format.cc's FormatNumber): commas
// between integer digits group, commas after the last of them scale by 1000.
DisplayedPrecision::Rule DisplayedPrecision::RuleOf(const FormatSection& section) {
  if (section.is_date) return {Kind::kWhole, 0, "shows dates or times"};
  const std::vector<FormatToken>& tokens = section.tokens;
  const size_t count = tokens.size();
  size_t exponent_at = count, point_at = count;
  bool general = false, text = false, fraction = false;
  int percents = 0;
  for (size_t i = 0; i < count; ++i) {
    const Code c = tokens[i].code;
    if (c == Code::kExponent && exponent_at == count) exponent_at = i;
    if (c == Code::kPoint && point_at == count && i < exponent_at) point_at = i;
    general |= c == Code::kGeneral;
    text |= c == Code::kAt;
    fraction |= c == Code::kSlash;
    percents += c == Code::kPercent;
  }
  if (general) return {Kind::kFull, 0, ""};
  if (fraction) return {Kind::kWhole, 0, "shows fractions"};
  if (text) return {Kind::kWhole, 0, "shows text (\"@\")"};
  const size_t integer_end = std::min(point_at, exponent_at);
  int integer_digits = 0, fraction_digits = 0;
  size_t last_integer_digit = count;
  for (size_t i = 0; i < count; ++i) {
    if (!IsDigitCode(tokens[i].code) || i >= exponent_at) continue;
    if (i < integer_end) {
      ++integer_digits;
      last_integer_digit = i;
    } else {
      ++fraction_digits;
    }
  }
  if (integer_digits + fraction_digits == 0) return {Kind::kRefused, 0, "shows no digits"};
  int scaling = 0;
  bool scaling_before = false;
  for (size_t i = 1; i < exponent_at; ++i) {
    const bool comma = tokens[i].code == Code::kComma;
    const bool after_digit = IsDigitCode(tokens[i - 1].code) || scaling_before;
    scaling_before = comma && after_digit && i > last_integer_digit;
    scaling += scaling_before;
  }
  if (exponent_at != count) {
    if (integer_digits != 1 || percents > 0 || scaling > 0)
      return {Kind::kRefused, 0, "shows scientific notation of other than one integer digit"};
    return {Kind::kSignificant, 1 + fraction_digits, ""};
  }
  return {Kind::kDecimals, fraction_digits + 2 * percents - 3 * scaling, ""};
}

DisplayedPrecision::DisplayedPrecision(std::string_view format_code) : code_(format_code) {
  if (format_code.empty()) {
    positive_ = negative_ = {Kind::kRefused, 0,
                             "(its code depends on the language of the Excel that opens the file)"};
    return;
  }
  auto parsed = ParseFormatCode(WithoutSpacing(format_code));
  if (!std::holds_alternative<FormatCode>(parsed)) {
    const std::string* refusal = std::get_if<std::string>(&parsed);
    const std::string why = refusal ? *refusal : std::get<RejectedCode>(parsed).reason;
    positive_ = negative_ = {Kind::kRefused, 0, "has codes the engine does not read (" + why + ")"};
    return;
  }
  const std::vector<FormatSection>& sections = std::get<FormatCode>(parsed).sections;
  const size_t numeric = sections.size() == 4 ? 3 : sections.size();
  for (size_t i = 0; i < numeric; ++i)
    if (sections[i].condition) {
      positive_ = negative_ = {Kind::kRefused, 0, "has conditions, which the engine does not read"};
      return;
    }
  positive_ = RuleOf(sections[0]);
  negative_ = numeric >= 2 ? RuleOf(sections[1]) : positive_;
}

std::variant<double, std::string> DisplayedPrecision::Apply(double number) const {
  const Rule& rule = number < 0 ? negative_ : positive_;
  switch (rule.kind) {
    case Kind::kFull:
      return number;
    case Kind::kDecimals:
      return Round(number, rule.digits);
    case Kind::kSignificant:
      if (number == 0) return number;
      return Round(number, rule.digits - 1 - DecimalExponent(number));
    case Kind::kWhole:
      if (number == std::floor(number)) return number;
      break;
    case Kind::kRefused:
      break;
  }
  const std::string format = code_.empty()
                                 ? "a built-in number format the file names by its number only"
                                 : "the number format \"" + code_ + "\"";
  return "precision as displayed: " + format + " " + rule.what +
         ", so the engine cannot tell what Excel stores of " + NumberToText(number) + " there";
}

}  // namespace corvatel::engine
