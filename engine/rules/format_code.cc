#include "engine/rules/format_code.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace corvatel::engine {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != Lower(prefix[i])) return false;
  return true;
}

std::size_t RunLength(std::string_view text, std::size_t at, char lower) {
  std::size_t end = at;
  while (end < text.size() && Lower(text[end]) == lower) ++end;
  return end - at;
}

bool IsHour(Code c) { return c == Code::kHour || c == Code::kHour2 || c == Code::kElapsedHours; }
bool IsSecond(Code c) {
  return c == Code::kSecond || c == Code::kSecond2 || c == Code::kElapsedSeconds;
}
bool IsDateOrTime(Code c) { return c >= Code::kYear2 && c != Code::kFraction; }

std::string Refusal(std::string_view code, std::string_view what, std::string_view why) {
  return "the format code \"" + std::string(code) + "\" has " + std::string(what) + ", " +
         std::string(why);
}

void AddLiteral(FormatSection* section, std::string_view text) {
  if (!section->tokens.empty() && section->tokens.back().code == Code::kLiteral)
    section->tokens.back().text.append(text);
  else
    section->tokens.push_back({Code::kLiteral, std::string(text)});
}

// Characters a number format shows without quotes
// (https://support.microsoft.com/en-us/excel/text-function and its guidelines for number
// formats).
constexpr std::string_view kPlainLiterals = "$+(:^'{<=-/)!&~}> ";

constexpr std::string_view kColours[] = {"black",   "blue", "cyan",  "green",
                                         "magenta", "red",  "white", "yellow"};

// "[<10]" and the like: a refusal message, or empty when it was read into the section.
std::string ParseCondition(std::string_view code, std::string_view inside, FormatSection* section) {
  using Op = FormatCondition::Op;
  struct Spelling {
    std::string_view text;
    Op op;
  };
  constexpr Spelling kOps[] = {{"<=", Op::kLessOrEqual}, {">=", Op::kGreaterOrEqual},
                               {"<>", Op::kNotEqual},    {"<", Op::kLess},
                               {">", Op::kGreater},      {"=", Op::kEqual}};
  const std::string bracketed = "[" + std::string(inside) + "]";
  if (section->condition) return Refusal(code, "two conditions in one section", "unsupported");
  for (const Spelling& spelling : kOps) {
    if (inside.substr(0, spelling.text.size()) != spelling.text) continue;
    const std::string_view number = inside.substr(spelling.text.size());
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
      return Refusal(code, bracketed, "a condition whose number is not read");
    section->condition = FormatCondition{spelling.op, value};
    return "";
  }
  return Refusal(code, bracketed, "a condition whose comparison is not read");
}

bool IsEnUs(std::string_view locale) {
  if (locale == "en-US" || locale == "en-us") return true;
  std::size_t i = 0;
  while (i < locale.size() && locale[i] == '0') ++i;
  return locale.substr(i) == "409";
}

// "[$-409]", "[$€-407]", "[$USD]": a currency symbol is shown; a locale other than en-US's is
// refused where it would change the text (without a symbol, or in a date section, which
// SettleDateSection refuses through `foreign`).
std::string ParseLocaleTag(std::string_view code, std::string_view inside, FormatSection* section) {
  const std::string_view tag = inside.substr(1);
  const std::size_t dash = tag.find('-');
  const std::string_view symbol = tag.substr(0, dash);
  const std::string_view locale =
      dash == std::string_view::npos ? std::string_view() : tag.substr(dash + 1);
  const bool foreign = !locale.empty() && !IsEnUs(locale);
  if (foreign && symbol.empty())
    return Refusal(code, "[" + std::string(inside) + "]",
                   "a locale other than en-US, whose names and separators are not supported");
  if (foreign) section->foreign_locale = true;
  if (!symbol.empty()) AddLiteral(section, symbol);
  return "";
}

// One section: a refusal message, or empty when it was read.
std::string ParseSection(std::string_view code, std::string_view text, FormatSection* section) {
  auto& tokens = section->tokens;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const char lower = Lower(c);
    if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos)
        return Refusal(code, "an unclosed quotation mark", "which Excel does not accept");
      AddLiteral(section, text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\') {
      if (i + 1 == text.size()) return Refusal(code, "a \\ at its end", "escaping nothing");
      std::size_t length = 1;
      while (i + 1 + length < text.size() && (text[i + 1 + length] & 0xC0) == 0x80) ++length;
      AddLiteral(section, text.substr(i + 1, length));
      i += 1 + length;
    } else if (c == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos)
        return Refusal(code, "an unclosed [", "which Excel does not accept");
      const std::string_view inside = text.substr(i + 1, close - i - 1);
      const char first = inside.empty() ? '\0' : Lower(inside[0]);
      const std::size_t run = inside.empty() ? 0 : RunLength(inside, 0, first);
      bool known = false;
      if ((first == 'h' || first == 'm' || first == 's') && run == inside.size()) {
        tokens.push_back({first == 'h'   ? Code::kElapsedHours
                          : first == 'm' ? Code::kElapsedMinutes
                                         : Code::kElapsedSeconds,
                          "", static_cast<int>(run)});
        known = true;
      }
      if (first == '<' || first == '>' || first == '=') {
        std::string refusal = ParseCondition(code, inside, section);
        if (!refusal.empty()) return refusal;
        known = true;
      }
      if (first == '$') {
        std::string refusal = ParseLocaleTag(code, inside, section);
        if (!refusal.empty()) return refusal;
        known = true;
      }
      for (std::string_view colour : kColours)
        known |= inside.size() == colour.size() && StartsWithNoCase(inside, 0, colour);
      if (!known && StartsWithNoCase(inside, 0, "color")) known = true;  // [Color10]
      if (!known)
        return Refusal(code, "[" + std::string(inside) + "]",
                       "a condition or locale code that is not supported");
      i = close + 1;
    } else if (c == '0' || c == '#' || c == '?') {
      tokens.push_back({c == '0' ? Code::kZero : c == '#' ? Code::kHash : Code::kQuestion, {}});
      ++i;
    } else if (c == '.') {
      // After seconds, ".0", ".00" or ".000" is the seconds' fraction.
      const Code previous = tokens.empty() ? Code::kLiteral : tokens.back().code;
      const std::size_t zeros = RunLength(text, i + 1, '0');
      if (IsSecond(previous) && zeros > 0) {
        if (zeros > 3) return Refusal(code, "more than three digits of seconds", "unsupported");
        tokens.push_back({Code::kFraction, "", static_cast<int>(zeros)});
        i += 1 + zeros;
      } else {
        tokens.push_back({Code::kPoint, "."});
        ++i;
      }
    } else if (c == ',') {
      tokens.push_back({Code::kComma, ","});
      ++i;
    } else if (c == '%') {
      tokens.push_back({Code::kPercent, "%"});
      ++i;
    } else if (lower == 'e' && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
      const std::size_t zeros = RunLength(text, i + 2, '0');
      if (zeros == 0) return Refusal(code, "an exponent without digits", "unsupported");
      tokens.push_back({Code::kExponent, "", static_cast<int>(zeros), text[i + 1] == '+'});
      i += 2 + zeros;
    } else if (c == '@') {
      tokens.push_back({Code::kAt, {}});
      ++i;
    } else if (StartsWithNoCase(text, i, "general")) {
      tokens.push_back({Code::kGeneral, {}});
      i += 7;
    } else if (text.substr(i, 5) == "AM/PM") {
      tokens.push_back({Code::kAmPm, "AMPM"});
      i += 5;
    } else if (text.substr(i, 3) == "A/P" || text.substr(i, 3) == "a/p") {
      tokens.push_back({Code::kAmPm, c == 'A' ? "AP" : "ap"});
      i += 3;
    } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
      const std::size_t run = RunLength(text, i, lower);
      Code result;
      if (lower == 'y') {
        // "y" and "yy" show two digits, "yyy" and longer four, as Excel's saved cells show
        // (TEXT(41181,"m/d/y") is "9/29/12", TEXT(41181,"yyyyy") "2012").
        result = run <= 2 ? Code::kYear2 : Code::kYear4;
      } else if (lower == 'm') {
        if (run > 5) return Refusal(code, std::string(run, 'm'), "more than five m's");
        constexpr Code kMonths[] = {Code::kMonth, Code::kMonth2, Code::kMonthAbbrev,
                                    Code::kMonthName, Code::kMonthLetter};
        result = kMonths[run - 1];
      } else if (lower == 'd') {
        constexpr Code kDays[] = {Code::kDay, Code::kDay2, Code::kDayAbbrev, Code::kDayName};
        result = kDays[run < 4 ? run - 1 : 3];
      } else if (lower == 'h') {
        result = run == 1 ? Code::kHour : Code::kHour2;
      } else {
        result = run == 1 ? Code::kSecond : Code::kSecond2;
      }
      tokens.push_back({result, {}});
      i += run;
    } else if (c == '/' && !tokens.empty() &&
               (tokens.back().code == Code::kZero || tokens.back().code == Code::kHash ||
                tokens.back().code == Code::kQuestion)) {
      const std::size_t next = i + 1;
      if (next < text.size() && text[next] >= '1' && text[next] <= '9') {
        std::size_t end = next;
        int denominator = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && denominator < 100000)
          denominator = denominator * 10 + (text[end++] - '0');
        if (denominator >= 100000)
          return Refusal(code, "a fixed denominator of more than five digits", "unsupported");
        tokens.push_back({Code::kSlash, "/", denominator});
        i = end;
      } else if (next < text.size() &&
                 (text[next] == '0' || text[next] == '#' || text[next] == '?')) {
        tokens.push_back({Code::kSlash, "/", 0});
        ++i;
      } else {
        return Refusal(code, "a \"/\" after digit codes without a denominator", "unsupported");
      }
    } else if (kPlainLiterals.find(c) != std::string_view::npos) {
      AddLiteral(section, text.substr(i, 1));
      ++i;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // A character beyond ASCII is shown as it is, as TEXT's own example "##0° 00' 00''" is.
      std::size_t length = 1;
      while (i + length < text.size() && (text[i + length] & 0xC0) == 0x80) ++length;
      AddLiteral(section, text.substr(i, length));
      i += length;
    } else if (c == '_' && i + 1 < text.size()) {
      // "_)" leaves the width of ")" blank in a cell; TEXT's result holds one space there
      // (TEXT(12,"#,##0_)") is "12 ").
      std::size_t length = 1;
      while (i + 1 + length < text.size() && (text[i + 1 + length] & 0xC0) == 0x80) ++length;
      AddLiteral(section, " ");
      i += 1 + length;
    } else if (c == '_' || c == '*') {
      return Refusal(code, std::string(1, c), "spacing or fill, which TEXT's result cannot show");
    } else {
      std::size_t length = 1;
      while (i + length < text.size() && (text[i + length] & 0xC0) == 0x80) ++length;
      return Refusal(code, "\"" + std::string(text.substr(i, length)) + "\"",
                     "a character that is not a code and not quoted");
    }
  }
  return "";
}

// m and mm are minutes right after an hour or right before a second, months elsewhere
// (https://support.microsoft.com/en-us/excel/text-function).
void ResolveMinutes(FormatSection* section) {
  auto& tokens = section->tokens;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].code != Code::kMonth && tokens[i].code != Code::kMonth2) continue;
    std::optional<Code> before, after;
    for (std::size_t j = i; j-- > 0;)
      if (IsDateOrTime(tokens[j].code)) {
        before = tokens[j].code;
        break;
      }
    for (std::size_t j = i + 1; j < tokens.size(); ++j)
      if (IsDateOrTime(tokens[j].code)) {
        after = tokens[j].code;
        break;
      }
    if ((before && IsHour(*before)) || (after && IsSecond(*after)))
      tokens[i].code = tokens[i].code == Code::kMonth ? Code::kMinute : Code::kMinute2;
  }
}

// A date section shows ".", "," and the like as they are. Excel does not accept "#" there
// (TEXT(41181,"mm###") is #VALUE! in Excel's saved cells): `*rejected` is set. Other digit
// codes there are refused.
std::string SettleDateSection(std::string_view code, FormatSection* section, bool* rejected) {
  for (const FormatToken& token : section->tokens) section->is_date |= IsDateOrTime(token.code);
  if (!section->is_date) return "";
  if (section->foreign_locale)
    return Refusal(code, "a currency tag of a locale other than en-US beside date codes",
                   "unsupported");
  for (FormatToken& token : section->tokens) {
    switch (token.code) {
      case Code::kPoint:
      case Code::kComma:
        token.code = Code::kLiteral;
        break;
      case Code::kHash:
        *rejected = true;
        return Refusal(code, "\"#\" among date codes", "which Excel does not accept");
      case Code::kZero:
      case Code::kQuestion:
      case Code::kPercent:
      case Code::kExponent:
      case Code::kSlash:
      case Code::kAt:
      case Code::kGeneral:
        return Refusal(code, "number codes mixed with date codes", "unsupported");
      default:
        break;
    }
  }
  return "";
}

}  // namespace

bool FormatCondition::Holds(double number) const {
  switch (op) {
    case Op::kLess:
      return number < value;
    case Op::kLessOrEqual:
      return number <= value;
    case Op::kGreater:
      return number > value;
    case Op::kGreaterOrEqual:
      return number >= value;
    case Op::kEqual:
      return number == value;
    case Op::kNotEqual:
      return number != value;
  }
  return false;
}

std::variant<FormatCode, std::string, RejectedCode> ParseFormatCode(std::string_view code) {
  FormatCode result;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= code.size(); ++i) {
    if (i < code.size()) {
      if (code[i] == '"') quoted = !quoted;
      if (quoted) continue;
      if (code[i] == '\\') {
        ++i;
        continue;
      }
      if (code[i] != ';') continue;
    }
    FormatSection section;
    if (std::string refusal = ParseSection(code, code.substr(start, i - start), &section);
        !refusal.empty())
      return refusal;
    ResolveMinutes(&section);
    bool rejected = false;
    if (std::string refusal = SettleDateSection(code, &section, &rejected); !refusal.empty()) {
      if (rejected) return RejectedCode{std::move(refusal)};
      return refusal;
    }
    result.sections.push_back(std::move(section));
    start = i + 1;
  }
  if (result.sections.size() > 4)
    return Refusal(code, "more than four sections", "which Excel does not accept");
  return result;
}

}  // namespace corvatel::engine
