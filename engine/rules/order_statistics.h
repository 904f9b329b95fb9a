// Excel's statistics of a sample's order: modes, percentiles and quartiles, percent ranks,
// ranks, the k-th smallest and largest, the trimmed mean and the frequency distribution. The
// numbers of a sample come as a span of doubles, in the order the arguments give them, the
// caller having dropped what each function ignores (texts, booleans and empty cells in a
// range).
#ifndef CORVATEL_ENGINE_RULES_ORDER_STATISTICS_H_
#define CORVATEL_ENGINE_RULES_ORDER_STATISTICS_H_

#include <span>
#include <vector>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

using Sample = std::span<const double>;

// MODE.SNGL and MODE: the most frequent number, of several the one met first; #N/A when no
// number repeats.
NumberOrError ModeSngl(Sample numbers);
// MODE.MULT: every most frequent number, in the order first met; empty when no number repeats
// (#N/A).
std::vector<double> ModeMult(Sample numbers);

// PERCENTILE.INC and PERCENTILE: #NUM! for an empty sample or k outside [0, 1].
NumberOrError PercentileInc(Sample numbers, double k);
// PERCENTILE.EXC: #NUM! for k outside (0, 1) or where k (n + 1) falls outside [1, n].
NumberOrError PercentileExc(Sample numbers, double k);
// QUARTILE.INC and QUARTILE: quart truncated, #NUM! outside [0, 4]; QUARTILE.EXC: [1, 3].
NumberOrError QuartileInc(Sample numbers, double quart);
NumberOrError QuartileExc(Sample numbers, double quart);

// PERCENTRANK.INC and PERCENTRANK, PERCENTRANK.EXC: x's rank as a fraction of the sample,
// interpolated between the numbers around it (the one below ranked as its last occurrence),
// truncated to `significance` digits (truncated); #NUM! for an empty sample or a significance
// below 1, #N/A for x outside the sample's range.
NumberOrError PercentRankInc(Sample numbers, double x, double significance);
NumberOrError PercentRankExc(Sample numbers, double x, double significance);

// RANK.EQ and RANK, RANK.AVG: number's place among the numbers, the largest first unless
// `ascending`; ties share the best place (RANK.EQ) or their places' mean (RANK.AVG). #N/A
// when the number is not among them.
NumberOrError RankEq(double number, Sample numbers, bool ascending);
NumberOrError RankAvg(double number, Sample numbers, bool ascending);

// SMALL and LARGE: the k-th smallest or largest, k a whole number; #NUM! for k below 1 or
// beyond the sample.
NumberOrError Small(Sample numbers, double k);
NumberOrError Large(Sample numbers, double k);

// TRIMMEAN: the mean without the smallest and largest numbers, as many of each as half of
// percent of the sample, rounded down; #NUM! for an empty sample or percent outside [0, 1).
NumberOrError Trimmean(Sample numbers, double percent);

// FREQUENCY: how many of the data fall in each bin (above the bin below it, at most the bin
// itself; of equal bins the first), and one more count for those above every bin; with no
// bins, the one count of all the data.
std::vector<double> Frequency(Sample data, Sample bins);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_ORDER_STATISTICS_H_
