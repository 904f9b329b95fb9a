#include "engine/eval/lookup_search.h"

#include <optional>

#include "engine/rules/text_compare.h"
#include "engine/rules/wildcard.h"

namespace corvatel::engine {

namespace {

// The exact test: same kind and equal, texts ignoring case or through the pattern.
class Equality {
 public:
  Equality(const Value& value, bool wildcards) : value_(value) {
    if (wildcards && value.is_text() && value.text().find_first_of("*?~") != std::string::npos)
      pattern_.emplace(value.text());
  }
  bool operator()(const Value& candidate) const {
    if (candidate.kind() != value_.kind()) return false;
    if (pattern_) return pattern_->Matches(candidate.text());
    if (value_.is_text()) return TextsEqual(value_.text(), candidate.text());
    return CompareValues(value_, candidate) == 0;
  }

 private:
  const Value& value_;
  std::optional<WildcardPattern> pattern_;
};

// What one pass over the line finds out about the candidates of the value's kind.
struct Survey {
  long last_same = -1;    // the last candidate of the value's kind
  long last_passed = -1;  // the last one that passes
  bool all_pass = true;
  bool sorted = true;      // in the search's order, equal ones allowed
  long out_of_order = -1;  // where the order first breaks
  long other_kind = -1;    // the first non-empty candidate of another kind
  bool empty_cells = false;
};

// `ascending`: passing is being at or below the value, and the order is ascending.
Survey Look(const Value& value, const LookupLine& line, bool ascending) {
  Survey s;
  Value previous;
  for (long i = 0; i < line.size(); ++i) {
    const Value& v = line.at(i);
    if (v.is_empty()) {
      s.empty_cells = true;
      continue;
    }
    if (v.kind() != value.kind()) {
      if (s.other_kind < 0) s.other_kind = i;
      continue;
    }
    int order = CompareValues(v, value);
    if (ascending ? order <= 0 : order >= 0)
      s.last_passed = i;
    else
      s.all_pass = false;
    if (s.last_same >= 0 && s.sorted) {
      int step = CompareValues(previous, v);
      if (ascending ? step > 0 : step < 0) s.sorted = false, s.out_of_order = i;
    }
    s.last_same = i;
    previous = v;
  }
  return s;
}

std::string Unsorted(const Survey& s, bool ascending) {
  if (!s.sorted && s.other_kind < 0 && s.empty_cells)
    return "a binary search of values not in " +
           std::string(ascending ? "ascending" : "descending") +
           " order with empty cells among them, whose result Excel does not document";
  if (!s.sorted)
    return "a binary search of values not in " +
           std::string(ascending ? "ascending" : "descending") + " order (at position " +
           std::to_string(s.out_of_order + 1) + "), whose result Excel does not document";
  return "a binary search of values of mixed kinds (another kind at position " +
         std::to_string(s.other_kind + 1) + "), whose result Excel does not document";
}

// Whether every value of the line, none empty and none an error, runs in MATCH's order across
// kinds: ascending numbers, texts, FALSE, TRUE; descending the reverse.
bool SortedAcrossKinds(const LookupLine& line, bool ascending) {
  for (long i = 0; i < line.size(); ++i) {
    const Value& v = line.at(i);
    if (v.is_empty() || v.is_error()) return false;
    if (i == 0) continue;
    int step = CompareValues(line.at(i - 1), v);
    if (ascending ? step > 0 : step < 0) return false;
  }
  return true;
}

// The last position a binary search keeps, halving [lo, hi] at the middle rounded down.
long BinarySearch(const Value& value, const LookupLine& line, bool ascending) {
  long lo = 0, hi = line.size() - 1, found = -1;
  while (lo <= hi) {
    long mid = lo + (hi - lo) / 2;
    int order = CompareValues(line.at(mid), value);
    if (ascending ? order <= 0 : order >= 0) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

// XLOOKUP's binary search of a line sorted as the search asks, across kinds (numbers, texts,
// FALSE, TRUE; descending the reverse), read in ascending order (a descending line from its
// end): the first candidate at or above the value, which does not depend on where the search
// halves the line. Equal to the value, it is the match (the first of equal ones in ascending
// order, as Excel's saved results show: the last of them in a descending line); otherwise the
// one before it is the next smaller and it the next larger.
LookupOutcome OrderedSearch(const Value& value, const LookupLine& line, MatchMode match,
                            bool ascending) {
  long n = line.size();
  auto position = [&](long k) { return ascending ? k : n - 1 - k; };
  auto at = [&](long k) -> const Value& { return line.at(position(k)); };
  long lo = 0, hi = n;
  while (lo < hi) {
    long mid = lo + (hi - lo) / 2;
    if (CompareValues(at(mid), value) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < n && at(lo).kind() == value.kind() && CompareValues(at(lo), value) == 0)
    return {position(lo), ""};
  if (match == MatchMode::kExactOrLarger) return {lo < n ? position(lo) : -1, ""};
  if (match == MatchMode::kExactOrSmaller) return {lo > 0 ? position(lo - 1) : -1, ""};
  return {};
}

}  // namespace

LookupOutcome ExactSearch(const Value& value, const LookupLine& line, bool wildcards) {
  Equality equal(value, wildcards);
  for (long i = 0; i < line.size(); ++i)
    if (equal(line.at(i))) return {i, ""};
  return {};
}

// https://support.microsoft.com/en-us/office/match-function-e8dffd45-c762-47d6-bf89-533f4a37673a
LookupOutcome ApproximateSearch(const Value& value, const LookupLine& line, bool ascending) {
  Survey s = Look(value, line, ascending);
  if (s.last_passed < 0) return {};
  if (s.all_pass) return {s.last_same, ""};
  if (s.other_kind < 0 && s.sorted) return {s.last_passed, ""};
  // In data of several kinds in the page's order the value's own kind is one stretch, all of
  // it above the kinds before it: the largest value at or below the value is in that stretch.
  if (!s.empty_cells && SortedAcrossKinds(line, ascending)) return {s.last_passed, ""};
  if (s.other_kind < 0 && !s.empty_cells) return {BinarySearch(value, line, ascending), ""};
  return {-1, Unsorted(s, ascending)};
}

// https://support.microsoft.com/en-us/excel/get-started/xlookup-function
LookupOutcome XSearch(const Value& value, const LookupLine& line, MatchMode match,
                      SearchMode search) {
  bool binary = search == SearchMode::kBinaryAscending || search == SearchMode::kBinaryDescending;
  if (binary && match == MatchMode::kWildcard)
    return {-1, "wildcards in a binary search, whose result Excel does not document"};
  if (binary) {
    bool ascending = search == SearchMode::kBinaryAscending;
    if (SortedAcrossKinds(line, ascending)) return OrderedSearch(value, line, match, ascending);
    Survey s = Look(value, line, ascending);
    if (!s.sorted || s.other_kind >= 0) return {-1, Unsorted(s, ascending)};
  }
  Equality equal(value, match == MatchMode::kWildcard);
  bool backwards = search == SearchMode::kLastToFirst;
  long n = line.size(), best = -1;
  Value best_value;
  for (long k = 0; k < n; ++k) {
    long i = backwards ? n - 1 - k : k;
    const Value& v = line.at(i);
    if (equal(v)) {
      best = i, best_value = v;
      break;
    }
    if (match != MatchMode::kExactOrSmaller && match != MatchMode::kExactOrLarger) continue;
    // The next smaller or larger value in Excel's order of kinds, numbers before texts before
    // FALSE before TRUE: XLOOKUP(FALSE, {2;"ala";TRUE}, ..., -1) finds "ala".
    if (v.is_empty() || v.is_error()) continue;
    int order = CompareValues(v, value);
    bool beyond = match == MatchMode::kExactOrSmaller ? order > 0 : order < 0;
    if (beyond) continue;
    int against_best = best < 0 ? 0 : CompareValues(v, best_value);
    bool closer = match == MatchMode::kExactOrSmaller ? against_best > 0 : against_best < 0;
    if (best < 0 || closer) best = i, best_value = v;
  }
  if (binary && best >= 0) {
    for (long i = 0; i < n; ++i)
      if (i != best && line.at(i).kind() == best_value.kind() &&
          CompareValues(line.at(i), best_value) == 0)
        return {-1, "a binary search that finds a repeated value (positions " +
                        std::to_string(best + 1) + " and " + std::to_string(i + 1) +
                        "), either of which Excel may give"};
  }
  return {best, ""};
}

}  // namespace corvatel::engine
