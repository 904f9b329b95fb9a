#include "engine/rules/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace corvatel::engine {

namespace {

std::vector<double> Sorted(Sample numbers) {
  std::vector<double> sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// The numbers that occur most often, more than once, in the order first met.
std::vector<double> Modes(Sample numbers) {
  std::map<double, int> counts;
  int most = 1;
  for (double n : numbers) most = std::max(most, ++counts[n]);
  std::vector<double> modes;
  if (most < 2) return modes;
  for (double n : numbers) {
    auto it = counts.find(n);
    if (it->second == most) modes.push_back(n), it->second = 0;  // once each
  }
  return modes;
}

// The sorted sample's value at a rank counted from 0, between two numbers interpolated.
double AtRank(const std::vector<double>& sorted, double rank) {
  const std::size_t below = static_cast<std::size_t>(std::floor(rank));
  const double fraction = rank - below;
  if (below + 1 >= sorted.size() || fraction == 0) return sorted[below];
  return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

// x truncated to `digits` digits after the point; a product within a few units in its last
// place of a whole number is that number, so that a rank of 0.7 stays 0.7.
double TruncateTo(double x, int digits) {
  const double scale = std::pow(10.0, digits);
  double scaled = x * scale;
  const double whole = std::round(scaled);
  if (std::fabs(scaled - whole) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(whole))
    scaled = whole;
  return std::floor(scaled) / scale;
}

// x's percent rank where `of(below)` is the rank of a number with `below` numbers under it.
template <typename RankOf>
NumberOrError PercentRank(Sample numbers, double x, double significance, RankOf of) {
  if (numbers.empty() || significance < 1) return Error::kNum;
  const std::vector<double> sorted = Sorted(numbers);
  if (x < sorted.front() || x > sorted.back()) return Error::kNA;
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), x);
  double rank;
  if (*at == x) {
    rank = of(static_cast<double>(at - sorted.begin()));
  } else {
    // The number below x ranks as its last occurrence (Excel's saved results).
    const double low = of(static_cast<double>(at - sorted.begin() - 1));
    const double high = of(static_cast<double>(at - sorted.begin()));
    rank = low + (x - *(at - 1)) / (*at - *(at - 1)) * (high - low);
  }
  return TruncateTo(rank, static_cast<int>(std::trunc(significance)));
}

NumberOrError Rank(double number, Sample numbers, bool ascending, bool average) {
  double better = 0, equal = 0;
  for (double n : numbers) {
    if (n == number)
      ++equal;
    else if (ascending ? n < number : n > number)
      ++better;
  }
  if (equal == 0) return Error::kNA;
  return average ? better + (equal + 1) / 2 : better + 1;
}

NumberOrError KthSorted(Sample numbers, double k, bool largest) {
  if (k < 1 || k > static_cast<double>(numbers.size())) return Error::kNum;
  std::vector<double> sorted = Sorted(numbers);
  const std::size_t index = static_cast<std::size_t>(k) - 1;
  return largest ? sorted[sorted.size() - 1 - index] : sorted[index];
}

}  // namespace

// https://support.microsoft.com/en-us/excel/mode-sngl-function
NumberOrError ModeSngl(Sample numbers) {
  const std::vector<double> modes = Modes(numbers);
  if (modes.empty()) return Error::kNA;
  return modes.front();
}

// https://support.microsoft.com/en-us/excel/mode-mult-function
std::vector<double> ModeMult(Sample numbers) { return Modes(numbers); }

// https://support.microsoft.com/en-us/excel/percentile-inc-function
NumberOrError PercentileInc(Sample numbers, double k) {
  if (numbers.empty() || k < 0 || k > 1) return Error::kNum;
  const std::vector<double> sorted = Sorted(numbers);
  return AtRank(sorted, k * (sorted.size() - 1));
}

// https://support.microsoft.com/en-us/excel/percentile-exc-function
NumberOrError PercentileExc(Sample numbers, double k) {
  if (numbers.empty() || k <= 0 || k >= 1) return Error::kNum;
  const std::vector<double> sorted = Sorted(numbers);
  const double rank = k * (sorted.size() + 1);
  if (rank < 1 || rank > static_cast<double>(sorted.size())) return Error::kNum;
  return AtRank(sorted, rank - 1);
}

// https://support.microsoft.com/en-us/excel/quartile-inc-function
NumberOrError QuartileInc(Sample numbers, double quart) {
  quart = std::trunc(quart);
  if (quart < 0 || quart > 4) return Error::kNum;
  return PercentileInc(numbers, quart / 4);
}

// https://support.microsoft.com/en-us/excel/quartile-exc-function
NumberOrError QuartileExc(Sample numbers, double quart) {
  quart = std::trunc(quart);
  if (quart < 1 || quart > 3) return Error::kNum;
  return PercentileExc(numbers, quart / 4);
}

// https://support.microsoft.com/en-us/excel/percentrank-inc-function
NumberOrError PercentRankInc(Sample numbers, double x, double significance) {
  const double n = static_cast<double>(numbers.size());
  return PercentRank(numbers, x, significance,
                     [n](double below) { return n == 1 ? 1 : below / (n - 1); });
}

// https://support.microsoft.com/en-us/excel/percentrank-exc-function
NumberOrError PercentRankExc(Sample numbers, double x, double significance) {
  const double n = static_cast<double>(numbers.size());
  return PercentRank(numbers, x, significance,
                     [n](double below) { return (below + 1) / (n + 1); });
}

// https://support.microsoft.com/en-us/excel/rank-eq-function
NumberOrError RankEq(double number, Sample numbers, bool ascending) {
  return Rank(number, numbers, ascending, false);
}

// https://support.microsoft.com/en-us/excel/rank-avg-function
NumberOrError RankAvg(double number, Sample numbers, bool ascending) {
  return Rank(number, numbers, ascending, true);
}

// https://support.microsoft.com/en-us/excel/small-function
NumberOrError Small(Sample numbers, double k) { return KthSorted(numbers, k, false); }

// https://support.microsoft.com/en-us/excel/large-function
NumberOrError Large(Sample numbers, double k) { return KthSorted(numbers, k, true); }

// https://support.microsoft.com/en-us/excel/trimmean-function
NumberOrError Trimmean(Sample numbers, double percent) {
  if (numbers.empty() || percent < 0 || percent >= 1) return Error::kNum;
  const std::vector<double> sorted = Sorted(numbers);
  const std::size_t each_end =
      static_cast<std::size_t>(std::floor(sorted.size() * percent / 2));
  double sum = 0;
  for (std::size_t i = each_end; i < sorted.size() - each_end; ++i) sum += sorted[i];
  return sum / (sorted.size() - 2 * each_end);
}

// https://support.microsoft.com/en-us/excel/frequency-function
std::vector<double> Frequency(Sample data, Sample bins) {
  std::vector<double> counts(bins.size() + 1, 0);
  // The bins by value, of equal ones the first; the smallest at or above each number counts it.
  std::vector<std::size_t> order(bins.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bins[a] < bins[b]; });
  for (double d : data) {
    auto at = std::lower_bound(order.begin(), order.end(), d,
                               [&](std::size_t bin, double value) { return bins[bin] < value; });
    ++counts[at == order.end() ? bins.size() : *at];
  }
  return counts;
}

}  // namespace corvatel::engine
