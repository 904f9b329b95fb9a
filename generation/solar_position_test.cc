#include "generation/solar_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "generation/solar_position_internal.h"

namespace corvatel {
namespace {

using namespace std::chrono;
using date::sys_days;
using Instant = date::sys_time<milliseconds>;

Instant Utc(date::year_month_day day, hours h, minutes m = minutes{0}, seconds s = seconds{0}) {
  return sys_days{day} + h + m + s;
}

// The paper's worked example: 17 October 2003, 12:30:30 at UTC−7, at NREL in Golden, Colorado.
const Instant kExampleInstant =
    Utc(date::year{2003} / 10 / 17, hours{19}, minutes{30}, seconds{30});
const SpaSite kExampleSite = {.latitude_deg = 39.742476,
                              .longitude_deg = -105.1786,
                              .elevation_m = 1830.14,
                              .pressure_mbar = 820,
                              .temperature_c = 11,
                              .delta_t_s = 67,
                              .refraction_deg = 0.5667};

TEST(SolarPositionTest, ReachesThePapersWorkedExample) {
  spa_internal::SolarPositionSteps s =
      spa_internal::SolarPositionStepsAt(kExampleInstant, kExampleSite);
  // The paper's table of results for the example; each tolerance is half a unit of the last
  // digit the paper prints.
  struct Row {
    const char* what;
    double value;
    double paper;
    double tolerance;
  };
  for (const Row& r : {
           Row{"JD", s.julian_day, 2452930.312847, 5e-7},
           Row{"L (deg)", s.heliocentric_longitude_deg, 24.0182616917, 5e-11},
           Row{"B (deg)", s.heliocentric_latitude_deg, -0.0001011219, 5e-11},
           Row{"R (AU)", s.earth_sun_distance_au, 0.9965422974, 5e-11},
           Row{"delta psi (deg)", s.nutation_longitude_deg, -0.00399840, 5e-9},
           Row{"delta epsilon (deg)", s.nutation_obliquity_deg, 0.00166657, 5e-9},
           Row{"epsilon (deg)", s.true_obliquity_deg, 23.440465, 5e-7},
           Row{"lambda (deg)", s.apparent_sun_longitude_deg, 204.0085519281, 5e-10},
           Row{"alpha (deg)", s.geocentric_right_ascension_deg, 202.22741, 5e-6},
           Row{"delta (deg)", s.geocentric_declination_deg, -9.31434, 5e-6},
           Row{"H (deg)", s.observer_hour_angle_deg, 11.105900, 5e-6},
           Row{"alpha' (deg)", s.topocentric_right_ascension_deg, 202.22704, 5e-6},
           Row{"delta' (deg)", s.topocentric_declination_deg, -9.316179, 5e-7},
           Row{"e0 (deg)", s.elevation_deg, 39.872046, 5e-7},
           Row{"zenith (deg)", s.position.apparent_zenith_deg, 50.11162, 5e-6},
           Row{"azimuth (deg)", s.position.azimuth_deg, 194.34024, 5e-6},
       }) {
    EXPECT_NEAR(r.value, r.paper, r.tolerance) << r.what;
  }
  EXPECT_EQ(SolarPositionAt(kExampleInstant, kExampleSite).apparent_zenith_deg,
            s.position.apparent_zenith_deg);
}

// Positions a person can check with a globe: the tolerances hold the sun's daily change in
// declination (0.4° a day near an equinox) and a minute of the equation of time.
TEST(SolarPositionTest, HoldsHandCheckedPositions) {
  struct Case {
    const char* what;
    Instant utc;
    double latitude_deg;
    double zenith_min_deg, zenith_max_deg;
    double azimuth_deg;  // expected, or NAN for any
    double azimuth_tolerance_deg;
  };
  using date::year;
  const Case cases[] = {
      // 2024's March equinox is at 03:06 UTC on the 20th; the equation of time is −7.5 min.
      {"equator, equinox, solar noon", Utc(year{2024} / 3 / 20, hours{12}, minutes{7}, seconds{30}),
       0.0, 0.0, 0.5, NAN, 0},
      // Solstice noon at 40°N: zenith 40 − 23.44; the equation of time is −1.7 min.
      {"40N, June solstice, solar noon",
       Utc(year{2024} / 6 / 20, hours{12}, minutes{1}, seconds{42}), 40.0, 16.45, 16.65, 180.0,
       1.0},
      // The same in the south, six months on: the sun due north; the equation of time is +2 min.
      {"40S, December solstice, solar noon", Utc(year{2024} / 12 / 21, hours{11}, minutes{58}),
       -40.0, 16.45, 16.65, 0.0, 1.0},
      // Lower culmination at 40°N in June: elevation 40 + 23.44 − 90 = −26.56.
      {"40N, June solstice, solar midnight", Utc(year{2024} / 6 / 21, hours{0}, minutes{2}), 40.0,
       116.45, 116.65, 0.0, 1.0},
      // Three hours either side of noon in winter: low, in the south-east and the south-west.
      {"40N, January morning", Utc(year{2024} / 1 / 15, hours{9}), 40.0, 60, 90, 135.0, 45.0},
      {"40N, January afternoon", Utc(year{2024} / 1 / 15, hours{15}), 40.0, 60, 90, 225.0, 45.0},
  };
  for (const Case& c : cases) {
    SpaSite site{.latitude_deg = c.latitude_deg,
                 .longitude_deg = 0.0,
                 .elevation_m = 0.0,
                 .pressure_mbar = 1013.25,
                 .temperature_c = 12.0};
    SolarPosition p = SolarPositionAt(c.utc, site);
    EXPECT_GE(p.zenith_deg, c.zenith_min_deg) << c.what;
    EXPECT_LE(p.zenith_deg, c.zenith_max_deg) << c.what;
    EXPECT_GE(p.azimuth_deg, 0.0) << c.what;
    EXPECT_LT(p.azimuth_deg, 360.0) << c.what;
    if (!std::isnan(c.azimuth_deg)) {
      double off = std::remainder(p.azimuth_deg - c.azimuth_deg, 360.0);
      EXPECT_LE(std::abs(off), c.azimuth_tolerance_deg) << c.what << ": " << p.azimuth_deg;
    }
    if (p.zenith_deg > 90.0 + 0.26667 + site.refraction_deg) {
      EXPECT_EQ(p.apparent_zenith_deg, p.zenith_deg) << c.what;
    } else {
      EXPECT_LT(p.apparent_zenith_deg, p.zenith_deg) << c.what;
    }
  }
}

// Refraction is applied while the true elevation is at or above −(0.26667 + refraction_deg),
// the paper's rule, and nowhere below: minute by minute through an equinox sunset.
TEST(SolarPositionTest, RefractsOnlyAboveTheLimitThroughASunset) {
  SpaSite site{.latitude_deg = 40.0,
               .longitude_deg = 0.0,
               .elevation_m = 0.0,
               .pressure_mbar = 1013.25,
               .temperature_c = 12.0};
  const double limit_zenith_deg = 90.0 + 0.26667 + site.refraction_deg;
  int refracted = 0, plain = 0;
  Instant start = Utc(date::year{2024} / 3 / 20, hours{17}, minutes{50});
  for (int minute = 0; minute <= 40; ++minute) {
    SolarPosition p = SolarPositionAt(start + minutes{minute}, site);
    if (p.zenith_deg <= limit_zenith_deg) {
      ++refracted;
      EXPECT_LT(p.apparent_zenith_deg, p.zenith_deg - 0.1) << minute;  // ~0.5° at the horizon
    } else {
      ++plain;
      EXPECT_EQ(p.apparent_zenith_deg, p.zenith_deg) << minute;
    }
  }
  EXPECT_GT(refracted, 5);
  EXPECT_GT(plain, 5);
}

TEST(SolarPositionTest, FastTrigonometryMatchesTheLibrary) {
  double worst_cos = 0, worst_sin = 0;
  for (double x = -1e6; x <= 1e6; x += 1.7071) {
    worst_cos = std::max(worst_cos, std::abs(spa_internal::FastCos(x) - std::cos(x)));
    worst_sin = std::max(worst_sin, std::abs(spa_internal::FastSin(x) - std::sin(x)));
  }
#ifdef _WIN32
  // Windows' C library computes sin and cos of large arguments a few ulps off themselves.
  constexpr double kLibraryTolerance = 4e-15;
#else
  constexpr double kLibraryTolerance = 1e-15;
#endif
  EXPECT_LT(worst_cos, kLibraryTolerance);
  EXPECT_LT(worst_sin, kLibraryTolerance);
  // atan2 round the circle, at radii from 1e-3 to 1e3, and on the axes and at the origin.
  double worst_atan2 = 0;
  for (double radius : {1e-3, 0.7, 1.0, 1e3}) {
    for (double angle = -std::numbers::pi; angle <= std::numbers::pi; angle += 1e-4) {
      double y = radius * std::sin(angle), x = radius * std::cos(angle);
      worst_atan2 =
          std::max(worst_atan2, std::abs(spa_internal::FastAtan2(y, x) - std::atan2(y, x)));
    }
  }
  EXPECT_LT(worst_atan2, 1e-15);
  for (auto [y, x] : {std::pair{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}, {0.0, 0.0}}) {
    EXPECT_EQ(spa_internal::FastAtan2(y, x), std::atan2(y, x)) << y << ", " << x;
  }
}

// A year of hourly instants at three sites, each position from SolarPositions held against
// SolarPositionAt: within 1e-5° in the true and apparent zenith and in the azimuth (defined
// except within 0.1° of the zenith and the nadir, which none of these sites sees), and
// refracted at the same instants.
TEST(SolarPositionsTest, AgreeWithSingleCallsThroughAYear) {
  std::vector<date::sys_seconds> utc;
  // 2020 in hours of UTC−8; a leap year, so the series crosses 29 February too.
  for (auto t = sys_days{date::year{2020} / 1 / 1} + hours{8};
       t < sys_days{date::year{2021} / 1 / 1} + hours{8}; t += hours{1}) {
    utc.push_back(t);
  }
  const SpaSite san_jose{.latitude_deg = 37.34,
                         .longitude_deg = -121.89,
                         .elevation_m = 25,
                         .pressure_mbar = 1013,
                         .temperature_c = 16};
  const SpaSite sand_point{.latitude_deg = 55.33,
                           .longitude_deg = -160.5,
                           .elevation_m = 0,
                           .pressure_mbar = 1010,
                           .temperature_c = 4};
  for (const auto& [name, site] : {std::pair{"San Jose", san_jose},
                                   {"Sand Point, Alaska", sand_point},
                                   {"Golden, Colorado", kExampleSite}}) {
    const std::vector<SolarPosition> series = SolarPositions(utc, site);
    ASSERT_EQ(series.size(), utc.size()) << name;
    double worst_zenith = 0, worst_apparent = 0, worst_azimuth = 0;
    int azimuths = 0;
    for (size_t k = 0; k < utc.size(); ++k) {
      const SolarPosition single = SolarPositionAt(utc[k], site);
      worst_zenith = std::max(worst_zenith, std::abs(series[k].zenith_deg - single.zenith_deg));
      worst_apparent = std::max(
          worst_apparent, std::abs(series[k].apparent_zenith_deg - single.apparent_zenith_deg));
      if (single.zenith_deg > 0.1 && single.zenith_deg < 179.9) {
        ++azimuths;
        worst_azimuth =
            std::max(worst_azimuth,
                     std::abs(std::remainder(series[k].azimuth_deg - single.azimuth_deg, 360.0)));
      }
      EXPECT_GE(series[k].azimuth_deg, 0.0) << name << " " << k;
      EXPECT_LT(series[k].azimuth_deg, 360.0) << name << " " << k;
      EXPECT_EQ(series[k].apparent_zenith_deg == series[k].zenith_deg,
                single.apparent_zenith_deg == single.zenith_deg)
          << name << ", refraction at hour " << k;
    }
    EXPECT_LT(worst_zenith, 1e-5) << name;
    EXPECT_LT(worst_apparent, 1e-5) << name;
    EXPECT_LT(worst_azimuth, 1e-5) << name;
    EXPECT_EQ(azimuths, static_cast<int>(utc.size())) << name;
  }
}

TEST(SolarPositionsTest, OfOneInstantIsTheSingleCall) {
  const date::sys_seconds t = date::floor<seconds>(kExampleInstant);
  const std::vector<SolarPosition> series = SolarPositions({t}, kExampleSite);
  ASSERT_EQ(series.size(), 1u);
  const SolarPosition single = SolarPositionAt(t, kExampleSite);
  EXPECT_EQ(series[0].zenith_deg, single.zenith_deg);
  EXPECT_EQ(series[0].apparent_zenith_deg, single.apparent_zenith_deg);
  EXPECT_EQ(series[0].azimuth_deg, single.azimuth_deg);
  EXPECT_TRUE(SolarPositions({}, kExampleSite).empty());
}

// Instants in no order, every 37 minutes and 11 seconds across the turn of 2020 to 2021, with
// a day in June among them: each is interpolated between the days around its own.
TEST(SolarPositionsTest, TakeInstantsInAnyOrderAcrossAYearBoundary) {
  std::vector<date::sys_seconds> utc;
  for (date::sys_seconds t = sys_days{date::year{2020} / 12 / 30} + hours{3};
       t < sys_days{date::year{2021} / 1 / 2} + hours{20}; t += minutes{37} + seconds{11}) {
    utc.push_back(t);
  }
  for (date::sys_seconds t = sys_days{date::year{2021} / 6 / 21};
       t < sys_days{date::year{2021} / 6 / 22}; t += minutes{37} + seconds{11}) {
    utc.push_back(t);
  }
  std::mt19937 random(2021);
  std::shuffle(utc.begin(), utc.end(), random);
  const std::vector<SolarPosition> series = SolarPositions(utc, kExampleSite);
  ASSERT_EQ(series.size(), utc.size());
  for (size_t k = 0; k < utc.size(); ++k) {
    const SolarPosition single = SolarPositionAt(utc[k], kExampleSite);
    EXPECT_NEAR(series[k].zenith_deg, single.zenith_deg, 1e-5) << date::format("%F %T", utc[k]);
    EXPECT_NEAR(series[k].apparent_zenith_deg, single.apparent_zenith_deg, 1e-5)
        << date::format("%F %T", utc[k]);
    EXPECT_NEAR(std::remainder(series[k].azimuth_deg - single.azimuth_deg, 360.0), 0.0, 1e-5)
        << date::format("%F %T", utc[k]);
  }
}

}  // namespace
}  // namespace corvatel
