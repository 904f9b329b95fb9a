// MATCH, LOOKUP, VLOOKUP, HLOOKUP, XLOOKUP and XMATCH, searching as lookup_search.h describes.
#include <algorithm>
#include <cmath>

#include "engine/eval/argument_values.h"
#include "engine/eval/lookup_search.h"
#include "engine/functions/registry.h"
#include "engine/rules/regex.h"

namespace corvatel::engine {

namespace {

// The found position, #N/A for none, or the refusal.
long Found(Arguments& args, const LookupOutcome& outcome) {
  if (!outcome.refusal.empty()) Refuse(args, outcome.refusal);
  return outcome.position;
}

// Lines shorter than this are searched each time: the memo would cost about as much.
constexpr long kShortestKeptLine = 32;
constexpr std::size_t kMostMemoEntries = 100000;

// ExactSearch of the line of `within` (its first column when `vertical`, else its first row),
// kept in the calculation's memo for a range searched again for the same value: a grid of
// formulas looking up one key column finds each key once a calculation.
LookupOutcome KeptExactSearch(Arguments& args, const Result& within, const Value& wanted,
                              const LookupLine& line, bool vertical) {
  SelectionMemo* memo = args.cells().memo();
  if (!memo || line.size() < kShortestKeptLine || !within.is_reference() ||
      within.reference().areas.size() != 1)
    return ExactSearch(wanted, line, true);
  const Area& a = within.reference().areas[0];
  std::string key = MemoKey('X', a);
  AppendKey(key, vertical);
  AppendKey(key, line.size());
  AppendKey(key, wanted);
  if (auto it = memo->matches.find(key); it != memo->matches.end())
    return {it->second.positions.empty() ? -1 : it->second.positions.front(), ""};
  LookupOutcome outcome = ExactSearch(wanted, line, true);
  if (outcome.refusal.empty() && memo->matches.size() < kMostMemoEntries) {
    std::vector<int> positions;
    if (outcome.position >= 0) positions.push_back(static_cast<int>(outcome.position));
    memo->matches.try_emplace(std::move(key), SelectionMemo::Matches{a, std::move(positions)});
  }
  return outcome;
}

// https://support.microsoft.com/en-us/office/match-function-e8dffd45-c762-47d6-bf89-533f4a37673a
// match_type 1 (or left out), 0 or -1; the page gives no other. A lookup_array of more than one
// row and column is #N/A (MS-OI29500 2.1.990).
Result Match(Arguments& args) {
  Value wanted = args.GetValue(0);
  const Result& within = args.Get(1);
  double match_type = args.number(2);
  if (match_type != 1 && match_type != 0 && match_type != -1)
    Refuse(args, "a match_type other than 1, 0 or -1");
  Grid grid(args.cells(), within);
  if (!grid.ok() || (grid.rows() > 1 && grid.columns() > 1)) return Result::Err(Error::kNA);
  if (wanted.is_empty()) return Result::Err(Error::kNA);
  LookupLine line(grid, grid.columns() == 1);
  long found =
      Found(args, match_type == 0 ? KeptExactSearch(args, within, wanted, line, grid.columns() == 1)
                                  : ApproximateSearch(wanted, line, match_type > 0));
  if (found < 0) return Result::Err(Error::kNA);
  return Value::Number(static_cast<double>(found + 1));
}

// VLOOKUP (`vertical`) and HLOOKUP: the value in the found row (column) of the table, at the
// given column (row) of it. Approximate unless range_lookup is FALSE; exact matches take
// wildcards.
// https://support.microsoft.com/en-us/office/vlookup-function-0bbc8083-26fe-4963-8ab8-93a18ad188a1
Result Lookup(Arguments& args, bool vertical) {
  Value wanted = args.GetValue(0);
  const Result& table = args.Get(1);
  long index = args.integer(2);
  bool approximate = args.logical(3);
  // A text for the table is no table: VLOOKUP(A1,"Nothing",1) is #VALUE! in Excel.
  if (table.is_value() && table.value().is_text()) return Result::Err(Error::kValue);
  Grid grid(args.cells(), table);
  if (!grid.ok()) return Result::Err(Error::kValue);
  if (index > (vertical ? grid.columns() : grid.rows())) return Result::Err(Error::kRef);
  if (wanted.is_empty()) return Result::Err(Error::kNA);
  LookupLine line(grid, vertical);
  long found = Found(args, approximate ? ApproximateSearch(wanted, line, true)
                                       : KeptExactSearch(args, table, wanted, line, vertical));
  if (found < 0) return Result::Err(Error::kNA);
  int at = static_cast<int>(found), other = static_cast<int>(index - 1);
  return vertical ? grid.at(at, other) : grid.at(other, at);
}
Result VLookup(Arguments& args) { return Lookup(args, true); }
// https://support.microsoft.com/en-us/office/hlookup-function-a3034eec-b719-4ba3-bb65-e1ad662ed95f
Result HLookup(Arguments& args) { return Lookup(args, false); }

// LOOKUP's vector form, LOOKUP(value, lookup_vector, result_vector): the value of
// result_vector at the position of lookup_vector's approximate (ascending) match; and its array
// form, LOOKUP(value, array): the last column's value in the row of the first column's match,
// or, for an array wider than it is tall, the last row's in the column of the first row's.
// https://support.microsoft.com/en-us/office/lookup-function-446d94af-663b-451d-8251-369d5e3864cb
Result LookupFunction(Arguments& args) {
  Value wanted = args.GetValue(0);
  const Result& within = args.Get(1);
  Grid grid(args.cells(), within);
  if (!grid.ok()) Refuse(args, "a lookup range of more than one area");
  if (wanted.is_empty()) return Result::Err(Error::kNA);
  const bool vector_form = args.count() > 2;
  if (vector_form && grid.rows() > 1 && grid.columns() > 1)
    Refuse(args, "a lookup_vector of more than one row and column");
  const bool vertical = vector_form ? grid.columns() == 1 : grid.rows() >= grid.columns();
  long found = Found(args, ApproximateSearch(wanted, LookupLine(grid, vertical), true));
  if (found < 0) return Result::Err(Error::kNA);
  int at = static_cast<int>(found);
  if (!vector_form)
    return vertical ? grid.at(at, grid.columns() - 1) : grid.at(grid.rows() - 1, at);
  const Result& result = args.Get(2);
  if (result.is_value() && result.value().is_error()) return result.value();
  Grid out(args.cells(), result);
  if (!out.ok() || (out.rows() > 1 && out.columns() > 1))
    Refuse(args, "a result_vector of more than one row and column");
  if (at >= std::max(out.rows(), out.columns()))
    Refuse(args, "a result_vector shorter than the position found");
  return out.columns() == 1 ? out.at(at, 0) : out.at(0, at);
}

// The row (of a vertical lookup) or column of the return array at `position`: a reference into
// a range, or the values of an array.
Result ReturnedAt(const Result& returned, const Grid& grid, bool vertical, long position) {
  int at = static_cast<int>(position);
  if (returned.is_reference()) {
    Area area = returned.reference().areas[0];
    cells::RangeAddress& r = area.range;
    if (vertical)
      r.first_row = r.last_row = r.first_row + at;
    else
      r.first_column = r.last_column = r.first_column + at;
    return Reference{{area}};
  }
  Array out;
  out.rows = vertical ? 1 : grid.rows();
  out.columns = vertical ? grid.columns() : 1;
  for (int k = 0; k < (vertical ? grid.columns() : grid.rows()); ++k)
    out.values.push_back(vertical ? grid.at(at, k) : grid.at(k, at));
  if (out.values.size() == 1) return out.values[0];
  return out;
}

// A mode argument: one of `allowed`, else #VALUE! as Excel's saved results show
// (XLOOKUP(x,A:A,B:B,,12) and XLOOKUP(x,A:A,B:B,,-2)).
std::optional<Error> Mode(Arguments& args, int index, std::initializer_list<double> allowed,
                          double& out) {
  if (auto e = args.Take(index)) return e;
  for (double a : allowed)
    if (args.number(index) == a) {
      out = a;
      return std::nullopt;
    }
  return Error::kValue;
}

// https://support.microsoft.com/en-us/excel/get-started/xlookup-function
// lookup_array is one row or one column, and return_array as long along it (#VALUE!
// otherwise); the result is return_array's row or column at the match. With lookup_value left
// out or empty, XLOOKUP finds an empty cell, as Excel's saved results show. Wildcards in a binary
// search are #VALUE!, as they show too.
Result XLookup(Arguments& args) {
  Value wanted = args.GetValue(0);
  bool find_empty = args.missing(0) || wanted.is_empty();
  Result lookup = args.Get(1);
  if (lookup.is_value() && lookup.value().is_error()) return lookup;
  Result returned = args.Get(2);
  if (returned.is_value() && returned.value().is_error()) return returned;
  double match = 0, search = 1;
  if (auto e = Mode(args, 4, {0, -1, 1, 2}, match)) return Result::Err(*e);
  if (auto e = Mode(args, 5, {1, -1, 2, -2}, search)) return Result::Err(*e);
  if (match == 2 && std::fabs(search) == 2) return Result::Err(Error::kValue);
  Grid lookup_grid(args.cells(), lookup), return_grid(args.cells(), returned);
  if (!lookup_grid.ok() || !return_grid.ok()) return Result::Err(Error::kValue);
  if (lookup_grid.rows() > 1 && lookup_grid.columns() > 1) return Result::Err(Error::kValue);
  bool vertical = lookup_grid.columns() == 1 && lookup_grid.rows() > 1;
  long length = vertical ? lookup_grid.rows() : lookup_grid.columns();
  if ((vertical ? return_grid.rows() : return_grid.columns()) != length)
    return Result::Err(Error::kValue);
  LookupLine line(lookup_grid, vertical);

  long found = -1;
  if (find_empty) {
    if (match != 0 || std::fabs(search) != 1)
      Refuse(args, "an omitted lookup_value with a match_mode or search_mode other than exact");
    for (long k = 0; k < length && found < 0; ++k) {
      long i = search > 0 ? k : length - 1 - k;
      if (i >= line.size() || line.at(i).is_empty()) found = i;
    }
  } else {
    MatchMode match_mode = match == 0    ? MatchMode::kExact
                           : match == -1 ? MatchMode::kExactOrSmaller
                           : match == 1  ? MatchMode::kExactOrLarger
                                         : MatchMode::kWildcard;
    SearchMode search_mode = search == 1    ? SearchMode::kFirstToLast
                             : search == -1 ? SearchMode::kLastToFirst
                             : search == 2  ? SearchMode::kBinaryAscending
                                            : SearchMode::kBinaryDescending;
    found = Found(args, XSearch(wanted, line, match_mode, search_mode));
  }
  if (found < 0) {
    // Left empty, it is not given: the page's own example XLOOKUP(E2,C2:C7,B2:B7,,1,1).
    if (args.count() > 3 && !args.missing(3)) return args.Get(3);
    return Result::Err(Error::kNA);
  }
  return ReturnedAt(returned, return_grid, vertical, found);
}

// XMATCH's match_mode 3: the first (`forward`) or last text of the line that the regular
// expression `wanted` matches (a pattern PCRE2 does not take is refused). Candidates other
// than texts are refused: no saved result shows how a number is matched.
LookupOutcome XMatchRegex(const Value& wanted, const LookupLine& line, bool forward) {
  std::optional<Regex> regex = Regex::Compile(ToText(wanted), false);
  if (!regex) return {-1, "a regular expression PCRE2 does not take"};
  for (long k = 0; k < line.size(); ++k) {
    long i = forward ? k : line.size() - 1 - k;
    const Value& v = line.at(i);
    if (v.is_empty()) continue;
    if (!v.is_text()) return {-1, "a regular expression matched against what is no text"};
    if (regex->Test(v.text())) return {i, ""};
  }
  return {-1, ""};
}

// https://support.microsoft.com/en-us/office/xmatch-function-d966da31-7a6b-4a13-a1c6-5a33ed6a0312
// The position of lookup_value in lookup_array (one row or one column; #VALUE! otherwise),
// searched as XLOOKUP searches; match_mode 3 matches a regular expression (XMatchRegex).
Result XMatch(Arguments& args) {
  Value wanted = args.GetValue(0);
  if (wanted.is_error()) return wanted;
  Result lookup = args.Get(1);
  if (lookup.is_value() && lookup.value().is_error()) return lookup;
  double match = 0, search = 1;
  if (auto e = Mode(args, 2, {0, -1, 1, 2, 3}, match)) return Result::Err(*e);
  if (auto e = Mode(args, 3, {1, -1, 2, -2}, search)) return Result::Err(*e);
  if (match >= 2 && std::fabs(search) == 2) return Result::Err(Error::kValue);
  Grid grid(args.cells(), lookup);
  if (!grid.ok() || (grid.rows() > 1 && grid.columns() > 1)) return Result::Err(Error::kValue);
  if (args.missing(0) || wanted.is_empty())
    Refuse(args, "an empty lookup_value, whose match Excel does not document");
  bool vertical = grid.columns() == 1 && grid.rows() > 1;
  LookupLine line(grid, vertical);
  long found;
  if (match == 3) {
    found = Found(args, XMatchRegex(wanted, line, search > 0));
  } else {
    MatchMode match_mode = match == 0    ? MatchMode::kExact
                           : match == -1 ? MatchMode::kExactOrSmaller
                           : match == 1  ? MatchMode::kExactOrLarger
                                         : MatchMode::kWildcard;
    SearchMode search_mode = search == 1    ? SearchMode::kFirstToLast
                             : search == -1 ? SearchMode::kLastToFirst
                             : search == 2  ? SearchMode::kBinaryAscending
                                            : SearchMode::kBinaryDescending;
    found = Found(args, XSearch(wanted, line, match_mode, search_mode));
  }
  if (found < 0) return Result::Err(Error::kNA);
  return Value::Number(static_cast<double>(found + 1));
}

// The value looked up and the range or array searched: an error value is the result.
constexpr ArgRule kWanted = arg::Value().ErrorsPass();
constexpr ArgRule kSearched = arg::Array().ErrorsPass();
// The row or column of the table, from 1 (#VALUE! below).
constexpr ArgRule kIndex = arg::Integer().AtLeast(1, Error::kValue);
// Left empty, as in the common VLOOKUP(x,t,2,), range_lookup is FALSE: an empty argument reads
// as 0.
constexpr ArgRule kApproximate = arg::Logical().Or(1).EmptyReadsEmpty();

const FunctionEntry kFunctions[] = {
    {"HLOOKUP", 3, 4, {kWanted, kSearched, kIndex, kApproximate}, 0, false, HLookup},
    {"LOOKUP", 2, 3, {kWanted, kSearched, arg::Array()}, 0, false, LookupFunction},
    // Left empty, as in the common MATCH(x,r,), match_type is 0: an empty argument reads as 0.
    {"MATCH", 2, 3, {kWanted, kSearched, arg::Number().Or(1).EmptyReadsEmpty()}, 0, false, Match},
    {"VLOOKUP", 3, 4, {kWanted, kSearched, kIndex, kApproximate}, 0, false, VLookup},
    {"XLOOKUP",
     3,
     6,
     {kWanted, arg::Array(), arg::Array(), arg::Value(), arg::Number().Or(0), arg::Number().Or(1)},
     0,
     false,
     XLookup},
    {"XMATCH",
     2,
     4,
     {kWanted, arg::Array(), arg::Number().Or(0), arg::Number().Or(1)},
     0,
     false,
     XMatch},
};

}  // namespace

std::span<const FunctionEntry> LookupFunctions() { return kFunctions; }

}  // namespace corvatel::engine
