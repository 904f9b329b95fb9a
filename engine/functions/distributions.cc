// The special functions (GAMMA, ERF, GAUSS, PHI, ...) and the probability distributions with
// their inverses, under their names since Excel 2010 and their compatibility names: thin rows
// over engine/rules' special_functions and distributions, each argument coerced by its row.
#include "engine/rules/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/special_functions.h"

namespace corvatel::engine {

namespace {

Result Out(NumberOrError n) { return n.ok() ? NumberValue(n.number()) : Result::Err(n.error()); }
Result Out(double n) { return NumberValue(n); }

// ERF(lower_limit, [upper_limit]): an upper limit left empty is not documented.
// https://support.microsoft.com/en-us/office/erf-function-c53c7e7b-5482-4b6c-883e-56df3c9af349
Result ErfFunction(Arguments& args) {
  if (LeftEmpty(args, 1)) Refuse(args, "an upper limit left empty");
  if (args.count() < 2) return Out(Erf(args.number(0)));
  return Out(Erf(args.number(0), args.number(1)));
}

// BETA.DIST(x, alpha, beta, cumulative, [A], [B]) and BETADIST(x, alpha, beta, [A], [B]),
// cumulative.
// https://support.microsoft.com/en-us/office/beta-dist-function-11188c9c-780a-42c7-ba43-9ecb5a878d31
Result BetaDistFunction(Arguments& args) {
  return Out(BetaDist(args.number(0), args.number(1), args.number(2), args.logical(3),
                      args.number(4), args.number(5)));
}
// https://support.microsoft.com/en-us/office/betadist-function-49f1b9a9-a5da-470f-8077-5f1730b5fd47
Result BetadistFunction(Arguments& args) {
  return Out(BetaDist(args.number(0), args.number(1), args.number(2), true, args.number(3),
                      args.number(4)));
}
// BETA.INV and BETAINV. A quantile that is A + (B - A) x cancelling to within a few rounding
// steps of 0 has no digits of its own: there Excel's inverse, which stops a step earlier than
// the engine's, leaves a different remainder (BETA.INV(BETA.DIST(0,2,2.5,TRUE,-1,0.234),2,2.5,
// -1,0.234) is -2.2e-16 in Excel), so such a result is refused rather than given.
// https://support.microsoft.com/en-us/office/beta-inv-function-e84cb8aa-8df0-4cf6-9892-83a341d252eb
Result BetaInvFunction(Arguments& args) {
  const double a = args.number(3), b = args.number(4);
  NumberOrError x = BetaInv(args.number(0), args.number(1), args.number(2), a, b);
  constexpr double kFewRoundings = 8 * std::numeric_limits<double>::epsilon();
  if (x.ok() && a < 0 && b > 0 && std::fabs(x.number()) <= kFewRoundings * std::max(-a, b))
    Refuse(args, "a quantile that cancels to within rounding of 0");
  return Out(x);
}

// The distributions of one, two, three or four numbers, and those with a last "cumulative".
template <auto F>
Result Of1(Arguments& args) {
  return Out(F(args.number(0)));
}
template <auto F>
Result Of2(Arguments& args) {
  return Out(F(args.number(0), args.number(1)));
}
template <auto F>
Result Of3(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2)));
}
template <auto F>
Result Of4(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2), args.number(3)));
}
template <auto F>
Result Cumulative2(Arguments& args) {
  return Out(F(args.number(0), args.logical(1)));
}
template <auto F>
Result Cumulative3(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.logical(2)));
}
template <auto F>
Result Cumulative4(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2), args.logical(3)));
}
template <auto F>
Result Cumulative5(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2), args.number(3), args.logical(4)));
}
// A compatibility name: the distribution itself (cumulative true) or its mass (false).
template <auto F, bool kCumulative>
Result Fixed3(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2), kCumulative));
}
template <auto F, bool kCumulative>
Result Fixed4(Arguments& args) {
  return Out(F(args.number(0), args.number(1), args.number(2), args.number(3), kCumulative));
}

double ErfOf(double x) { return Erf(x); }
double NormSDistOf(double z) { return NormSDist(z, true); }
NumberOrError BinomDistRange3(double trials, double p, double s) {
  return BinomDistRange(trials, p, s);
}
NumberOrError BinomDistRange4(double trials, double p, double s, double s2) {
  return BinomDistRange(trials, p, s, s2);
}

// BINOM.DIST.RANGE(trials, probability_s, number_s, [number_s2]).
// https://support.microsoft.com/en-us/office/binom-dist-range-function-17331329-74c7-4053-bb4c-6653a7421595
Result BinomDistRangeFunction(Arguments& args) {
  if (LeftEmpty(args, 3)) Refuse(args, "a number_s2 left empty");
  if (args.count() < 4) return Of3<BinomDistRange3>(args);
  return Of4<BinomDistRange4>(args);
}

constexpr ArgRule kN = arg::Number();
constexpr ArgRule kL = arg::Logical();

// Each row cites its function's page: https://support.microsoft.com/en-us/excel/<name>-function,
// the dots of a name written as dashes (norm-s-dist-function).
const FunctionEntry kFunctions[] = {
    {"BETA.DIST", 4, 6, {kN, kN, kN, kL, kN.Or(0), kN.Or(1)}, 0, false, BetaDistFunction},
    {"BETA.INV", 3, 5, {kN, kN, kN, kN.Or(0), kN.Or(1)}, 0, false, BetaInvFunction},
    {"BETADIST", 3, 5, {kN, kN, kN, kN.Or(0), kN.Or(1)}, 0, false, BetadistFunction},
    {"BETAINV", 3, 5, {kN, kN, kN, kN.Or(0), kN.Or(1)}, 0, false, BetaInvFunction},
    {"BINOM.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<BinomDist>},
    {"BINOM.DIST.RANGE", 3, 4, {kN, kN, kN, kN}, 0, false, BinomDistRangeFunction},
    {"BINOM.INV", 3, 3, {kN, kN, kN}, 0, false, Of3<BinomInv>},
    {"BINOMDIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<BinomDist>},
    {"CHIDIST", 2, 2, {kN, kN}, 0, false, Of2<ChisqDistRt>},
    {"CHIINV", 2, 2, {kN, kN}, 0, false, Of2<ChisqInvRt>},
    {"CHISQ.DIST", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<ChisqDist>},
    {"CHISQ.DIST.RT", 2, 2, {kN, kN}, 0, false, Of2<ChisqDistRt>},
    {"CHISQ.INV", 2, 2, {kN, kN}, 0, false, Of2<ChisqInv>},
    {"CHISQ.INV.RT", 2, 2, {kN, kN}, 0, false, Of2<ChisqInvRt>},
    {"CONFIDENCE", 3, 3, {kN, kN, kN}, 0, false, Of3<ConfidenceNorm>},
    {"CONFIDENCE.NORM", 3, 3, {kN, kN, kN}, 0, false, Of3<ConfidenceNorm>},
    {"CONFIDENCE.T", 3, 3, {kN, kN, kN}, 0, false, Of3<ConfidenceT>},
    {"CRITBINOM", 3, 3, {kN, kN, kN}, 0, false, Of3<BinomInv>},
    // ERF and ERFC came from the Analysis ToolPak, and refuse TRUE and FALSE with #VALUE! as
    // its functions do; so do their .PRECISE forms.
    {"ERF", 1, 2, {kN.NoLogical(), kN.NoLogical()}, 0, false, ErfFunction},
    {"ERF.PRECISE", 1, 1, {kN.NoLogical()}, 0, false, Of1<ErfOf>},
    {"ERFC", 1, 1, {kN.NoLogical()}, 0, false, Of1<Erfc>},
    {"ERFC.PRECISE", 1, 1, {kN.NoLogical()}, 0, false, Of1<Erfc>},
    {"EXPON.DIST", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<ExponDist>},
    {"EXPONDIST", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<ExponDist>},
    {"F.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<FDist>},
    {"F.DIST.RT", 3, 3, {kN, kN, kN}, 0, false, Of3<FDistRt>},
    {"F.INV", 3, 3, {kN, kN, kN}, 0, false, Of3<FInv>},
    {"F.INV.RT", 3, 3, {kN, kN, kN}, 0, false, Of3<FInvRt>},
    {"FDIST", 3, 3, {kN, kN, kN}, 0, false, Of3<FDistRt>},
    {"FINV", 3, 3, {kN, kN, kN}, 0, false, Of3<FInvRt>},
    {"FISHER", 1, 1, {kN}, 0, false, Of1<Fisher>},
    {"FISHERINV", 1, 1, {kN}, 0, false, Of1<FisherInv>},
    {"GAMMA", 1, 1, {kN}, 0, false, Of1<Gamma>},
    {"GAMMA.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<GammaDist>},
    {"GAMMA.INV", 3, 3, {kN, kN, kN}, 0, false, Of3<GammaInv>},
    {"GAMMADIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<GammaDist>},
    {"GAMMAINV", 3, 3, {kN, kN, kN}, 0, false, Of3<GammaInv>},
    {"GAMMALN", 1, 1, {kN}, 0, false, Of1<GammaLn>},
    {"GAMMALN.PRECISE", 1, 1, {kN}, 0, false, Of1<GammaLn>},
    {"GAUSS", 1, 1, {kN}, 0, false, Of1<Gauss>},
    {"HYPGEOM.DIST", 5, 5, {kN, kN, kN, kN, kL}, 0, false, Cumulative5<HypgeomDist>},
    {"HYPGEOMDIST", 4, 4, {kN, kN, kN, kN}, 0, false, Fixed4<HypgeomDist, false>},
    {"LOGINV", 3, 3, {kN, kN, kN}, 0, false, Of3<LognormInv>},
    {"LOGNORM.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<LognormDist>},
    {"LOGNORM.INV", 3, 3, {kN, kN, kN}, 0, false, Of3<LognormInv>},
    {"LOGNORMDIST", 3, 3, {kN, kN, kN}, 0, false, Fixed3<LognormDist, true>},
    {"NEGBINOM.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<NegbinomDist>},
    {"NEGBINOMDIST", 3, 3, {kN, kN, kN}, 0, false, Fixed3<NegbinomDist, false>},
    {"NORM.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<NormDist>},
    {"NORM.INV", 3, 3, {kN, kN, kN}, 0, false, Of3<NormInv>},
    {"NORM.S.DIST", 2, 2, {kN, kL}, 0, false, Cumulative2<NormSDist>},
    {"NORM.S.INV", 1, 1, {kN}, 0, false, Of1<NormSInv>},
    {"NORMDIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<NormDist>},
    {"NORMINV", 3, 3, {kN, kN, kN}, 0, false, Of3<NormInv>},
    {"NORMSDIST", 1, 1, {kN}, 0, false, Of1<NormSDistOf>},
    {"NORMSINV", 1, 1, {kN}, 0, false, Of1<NormSInv>},
    {"PHI", 1, 1, {kN}, 0, false, Of1<Phi>},
    {"POISSON", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<PoissonDist>},
    {"POISSON.DIST", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<PoissonDist>},
    {"STANDARDIZE", 3, 3, {kN, kN, kN}, 0, false, Of3<Standardize>},
    {"T.DIST", 3, 3, {kN, kN, kL}, 0, false, Cumulative3<TDist>},
    {"T.DIST.2T", 2, 2, {kN, kN}, 0, false, Of2<TDist2T>},
    {"T.DIST.RT", 2, 2, {kN, kN}, 0, false, Of2<TDistRt>},
    {"T.INV", 2, 2, {kN, kN}, 0, false, Of2<TInv>},
    {"T.INV.2T", 2, 2, {kN, kN}, 0, false, Of2<TInv2T>},
    {"TDIST", 3, 3, {kN, kN, kN}, 0, false, Of3<Tdist>},
    {"TINV", 2, 2, {kN, kN}, 0, false, Of2<TInv2T>},
    {"WEIBULL", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<WeibullDist>},
    {"WEIBULL.DIST", 4, 4, {kN, kN, kN, kL}, 0, false, Cumulative4<WeibullDist>},
};

}  // namespace

std::span<const FunctionEntry> DistributionFunctions() { return kFunctions; }

}  // namespace corvatel::engine
