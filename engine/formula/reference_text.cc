/*
 * Turns the text of a reference into a sheet name plus a range or a defined name.
 * ReadReferenceText first cuts off the sheet, then refuses forms it can recognize but not read,
 * then splits the rest at its colon. A1End or R1C1End reads each side into an End, and Span joins
 * the ends into a range. What fails as a range may still be a name, so the small readers answer
 * nullopt instead of deciding that the text is invalid.
 */
#include "engine/formula/reference_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace corvatel::engine {

namespace {

// The cast matters: std::isalpha is undefined for negative values, which bytes of UTF-8 text can
// be where char is signed.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at `pos` as a number up to `limit`; nullopt when there are none or it exceeds
// the limit.
std::optional<long> Digits(std::string_view s, size_t& pos, long limit) {
  size_t start = pos;
  long n = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    n = n * 10 + (s[pos] - '0');
    // Checked after every digit, so a long run of digits stops here before n can overflow.
    if (n > limit) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return n;
}

// Column letters as a number in base 26 with A = 1 and no zero: "AB" is 1*26 + 2 = 28. Fails past
// the last column, which is how a longer word such as "Rate" drops out and can be tried as a name.
std::optional<long> Letters(std::string_view s, size_t& pos) {
  size_t start = pos;
  long n = 0;
  while (pos < s.size() && IsLetter(s[pos])) {
    n = n * 26 + (std::toupper(static_cast<unsigned char>(s[pos])) - 'A' + 1);
    if (n > cells::kMaxColumns) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return n;
}

// One end of an A1 or R1C1 range: a cell (both set), a column (row 0) or a row (column 0).
struct End {
  long row = 0, column = 0;
};

// Reads "$B$2", "B" or "$3", skipping the "$" signs, since a text is resolved at once and never
// moved. The whole of `s` must be used up.
std::optional<End> A1End(std::string_view s) {
  size_t pos = 0;
  End p;
  if (pos < s.size() && s[pos] == '$') ++pos;
  if (pos < s.size() && IsLetter(s[pos])) {
    auto column = Letters(s, pos);
    if (!column) return std::nullopt;
    p.column = *column;
    if (pos < s.size() && s[pos] == '$') ++pos;
  }
  if (pos < s.size()) {
    auto row = Digits(s, pos, cells::kMaxRows);
    // Rows count from 1. A 0 must not get through, as End uses row 0 to mean a whole column.
    if (!row || *row < 1) return std::nullopt;
    p.row = *row;
  }
  if (pos != s.size() || (p.row == 0 && p.column == 0)) return std::nullopt;
  return p;
}

// An R1C1 coordinate after its "R" or "C": absolute n, relative [n], or the formula's own.
std::optional<long> R1C1Coordinate(std::string_view s, size_t& pos, long origin, long limit) {
  if (pos < s.size() && s[pos] == '[') {
    size_t close = s.find(']', pos);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inside = s.substr(pos + 1, close - pos - 1);
    bool negative = !inside.empty() && inside[0] == '-';
    if (negative) inside.remove_prefix(1);
    size_t at = 0;
    // Needs at least one digit, so "[]" and "[+1]" fail; only "-" is taken as a sign.
    auto n = Digits(inside, at, limit);
    if (!n || at != inside.size()) return std::nullopt;
    pos = close + 1;
    long value = origin + (negative ? -*n : *n);
    // An offset that leaves the sheet fails: R[-1] gives row 4 from row 5, but nothing from row 1.
    if (value < 1 || value > limit) return std::nullopt;
    return value;
  }
  if (pos < s.size() && IsDigit(s[pos])) {
    auto n = Digits(s, pos, limit);
    if (!n || *n < 1) return std::nullopt;
    return n;
  }
  // A bare "R" or "C" is the formula's own row or column, so "RC" is its own cell. `pos` stays
  // put.
  return origin;
}

std::optional<End> R1C1End(std::string_view s, int row, int column) {
  size_t pos = 0;
  End p;
  auto is = [&](char c) {
    return pos < s.size() && std::toupper(static_cast<unsigned char>(s[pos])) == c;
  };
  if (is('R')) {
    ++pos;
    auto r = R1C1Coordinate(s, pos, row, cells::kMaxRows);
    if (!r) return std::nullopt;
    p.row = *r;
  }
  if (is('C')) {
    ++pos;
    auto c = R1C1Coordinate(s, pos, column, cells::kMaxColumns);
    if (!c) return std::nullopt;
    p.column = *c;
  }
  if (pos != s.size() || (p.row == 0 && p.column == 0)) return std::nullopt;
  return p;
}

// Two ends of one kind (cells, columns or rows) as a range; one end alone only if a cell.
std::optional<cells::RangeAddress> Span(std::optional<End> a, std::optional<End> b, bool pair) {
  if (!a || (pair && !b)) return std::nullopt;
  End first = *a, last = pair ? *b : *a;
  bool cells = first.row && first.column, columns = !first.row, rows = !first.column;
  // Both ends must be of the same kind: "A1:B" mixes a cell with a column and gives no range.
  if (cells != (last.row && last.column) || columns != !last.row || rows != !last.column)
    return std::nullopt;
  if (!pair && !cells) return std::nullopt;
  cells::RangeAddress r;
  // Ends may come in either order: "C9:B2" gives B2:C9. A whole column runs over every row, and a
  // whole row over every column.
  r.first_row = columns ? 1 : static_cast<int>(std::min(first.row, last.row));
  r.last_row = columns ? cells::kMaxRows : static_cast<int>(std::max(first.row, last.row));
  r.first_column = rows ? 1 : static_cast<int>(std::min(first.column, last.column));
  r.last_column = rows ? cells::kMaxColumns : static_cast<int>(std::max(first.column, last.column));
  return r;
}

// Bytes from 0x80 up count as letters, so names in UTF-8 such as "Übersicht" pass without being
// decoded.
bool IsNameStart(char c) {
  return IsLetter(c) || c == '_' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsName(std::string_view s) {
  if (s.empty() || !IsNameStart(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return IsNameStart(c) || IsDigit(c) || c == '.'; });
}

ReferenceText Refused(std::string what) {
  ReferenceText r;
  r.kind = ReferenceText::Kind::kRefused;
  r.refusal = std::move(what);
  return r;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/indirect-function
ReferenceText ReadReferenceText(std::string_view text, bool a1, int row, int column) {
  // Starts as kInvalid, so each early return below reports an invalid text, possibly with part of
  // a sheet name already filled in.
  ReferenceText out;
  std::string_view rest = text;
  if (!rest.empty() && rest[0] == '\'') {
    size_t pos = 1;
    for (;;) {
      if (pos >= rest.size()) return out;
      // A doubled quote stands for one quote in the name: 'It''s' gives It's. A single one ends
      // it.
      if (rest[pos] == '\'') {
        if (pos + 1 < rest.size() && rest[pos + 1] == '\'') {
          out.sheet += '\'';
          pos += 2;
          continue;
        }
        break;
      }
      out.sheet += rest[pos++];
    }
    if (pos + 1 >= rest.size() || rest[pos + 1] != '!') return out;
    rest.remove_prefix(pos + 2);
    if (out.sheet.empty()) return out;
  } else if (size_t bang = rest.find('!'); bang != std::string_view::npos) {
    out.sheet = std::string(rest.substr(0, bang));
    rest.remove_prefix(bang + 1);
    if (out.sheet.empty()) return out;
  }
  // These tests come before any reading, so that such a text is reported as refused and not as
  // invalid. The sheet is already cut off, so spaces or commas in a quoted sheet name do no harm.
  if (out.sheet.find('[') != std::string::npos) return Refused("a reference to another workbook");
  if (out.sheet.find(':') != std::string::npos) return Refused("a reference across sheets");
  if (rest.find_first_of("!, ()") != std::string_view::npos)
    return Refused("a text that may be a union, an intersection or another expression");
  // Only in A1 style, because R1C1 writes relative coordinates in brackets.
  if (a1 && rest.find('[') != std::string_view::npos) return Refused("a table reference");

  size_t colon = rest.find(':');
  bool pair = colon != std::string_view::npos;
  std::string_view first = rest.substr(0, colon), last = pair ? rest.substr(colon + 1) : "";
  std::optional<cells::RangeAddress> range =
      a1 ? Span(A1End(first), pair ? A1End(last) : std::nullopt, pair)
         : Span(R1C1End(first, row, column), pair ? R1C1End(last, row, column) : std::nullopt,
                pair);
  if (range) {
    out.kind = ReferenceText::Kind::kRange;
    out.range = *range;
  } else if (!pair && IsName(rest)) {
    // Reached also by texts that look like a column: "Tax" reads as column letters, but Span takes
    // no lone column, so it ends up here as a name.
    out.kind = ReferenceText::Kind::kName;
    out.name = std::string(rest);
  }
  return out;
}

}  // namespace corvatel::engine
