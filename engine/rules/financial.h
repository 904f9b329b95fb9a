// Excel's financial functions on cash flows and annuities: NPV, XNPV, IRR, XIRR, MIRR, PMT,
// PV, FV, NPER and RATE. Cash flows come as plain numbers: the caller has already dropped
// what the function ignores (texts, booleans and empty cells in a range). IRR, XIRR and RATE
// iterate from their guess by Newton's method with the tolerance and the number of tries
// Microsoft documents for each, and give #NUM! when that many tries do not converge.
//
// `type` is when payments fall: 0 at the end of each period, any other number at its start.
#ifndef CORVATEL_ENGINE_RULES_FINANCIAL_H_
#define CORVATEL_ENGINE_RULES_FINANCIAL_H_

#include <span>

#include "engine/rules/date_serial.h"
#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The values discounted from the end of period 1 on; #DIV/0! for a rate of -1.
NumberOrError Npv(double rate, std::span<const double> values);

// Whether Npv's digits are Excel's: not when the sum is a small difference of its terms (below
// kCancellation of their magnitudes, as at a rate that IRR found), where the digits left are
// those of the order of Excel's arithmetic, which its page does not give.
inline constexpr double kCancellation = 1e-5;
bool NpvIsKnown(double rate, std::span<const double> values);

// Discounted over the days since the first date on a 365-day year; dates truncated. #NUM!
// when the counts differ, a date precedes the first, the first is negative or the rate is;
// #VALUE! for a later date outside the calendar.
NumberOrError Xnpv(double rate, std::span<const double> values, std::span<const double> dates,
                   DateSystem system = DateSystem::k1900);

// #NUM! without both a positive and a negative value, or when 20 tries do not bring the rate
// within 0.00001 percent.
NumberOrError Irr(std::span<const double> values, double guess = 0.1);
// Whether Irr's `result` is Excel's to 1e-9: not for a rate within 1e-6 of 0, where the error
// Excel's iteration leaves when it stops is larger than that share of the rate, nor at a
// multiple root (a slope near 0 there), where Newton's steps shrink slowly and the result is
// where Excel's iteration stops.
bool IrrIsKnown(std::span<const double> values, double result);

// XNPV's rules for the dates; #NUM! when 100 tries do not bring the rate within 0.000001
// percent.
NumberOrError Xirr(std::span<const double> values, std::span<const double> dates,
                   double guess = 0.1, DateSystem system = DateSystem::k1900);

// #DIV/0! without both a positive and a negative value.
NumberOrError Mirr(std::span<const double> values, double finance_rate, double reinvest_rate);

NumberOrError Pmt(double rate, double nper, double pv, double fv = 0, double type = 0);
NumberOrError Pv(double rate, double nper, double pmt, double fv = 0, double type = 0);
NumberOrError Fv(double rate, double nper, double pmt, double pv = 0, double type = 0);
NumberOrError Nper(double rate, double pmt, double pv, double fv = 0, double type = 0);
// #NUM! when 20 tries do not bring successive rates within 0.0000001.
NumberOrError Rate(double nper, double pmt, double pv, double fv = 0, double type = 0,
                   double guess = 0.1);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_FINANCIAL_H_
