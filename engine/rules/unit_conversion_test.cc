#include "engine/rules/unit_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

namespace corvatel::engine {
namespace {

struct Case {
  double number;
  const char* from;
  const char* to;
  NumberOrError expected;
};

void ExpectConversions(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    const std::optional<NumberOrError> result = Convert(c.number, c.from, c.to);
    ASSERT_TRUE(result);
    if (!c.expected.ok() || !result->ok()) {
      EXPECT_EQ(*result, c.expected);
      continue;
    }
    EXPECT_NEAR(result->number(), c.expected.number(), 1e-12 * std::fabs(c.expected.number()));
  }
}

// Excel's factors, including its older physical constants, and Microsoft's examples.
TEST(UnitConversionTest, GivesExcelsFactors) {
  const Case cases[] = {
      {1, "lbm", "kg", 0.45359237},  // Microsoft's example
      {68, "F", "C", 20},            // Microsoft's example
      {2.5, "ft", "sec", Error::kNA},
      {1, "eV", "J", 1.602176487E-19},
      {1, "u", "g", 1.660538782E-24},
      {1, "yr", "s", 31557600},
      {1, "at", "Pa", 101325},
      {1, "mmHg", "Pa", 133.322},
      {1, "HP", "W", 745.69987158227025},
      {1, "ly", "m", 9460730472580800},
      {1, "admkn", "m/s", 0.51477333333333331},
      {1, "byte", "bit", 8},
      {1, "mi^3", "m3", 4168181825.4405794},
      {1, "hweight", "g", 50802.34544},
      {1, "C", "K", 274.15},
      {1, "F", "K", 255.92777777777775},
      {1, "Rank", "K", 0.55555555555555558},
      {1, "Reau", "K", 274.4},
      {12, "MK", "K", 12000000},
      {1, "m", "M", Error::kNA},  // case-sensitive: "M" is no unit
      {1, "", "m", Error::kNA},
  };
  ExpectConversions(cases);
}

// Which units take prefixes, and how a prefix on an area or a volume counts.
TEST(UnitConversionTest, ReadsPrefixesWhereExcelTakesThem) {
  const Case cases[] = {
      {0.05, "Mm2", "m2", 5E+10},                  // squared
      {0.0002, "Mm3", "m3", 2E+14},                // cubed
      {0.0002, "ML", "m3", 0.2},                   // a litre's prefix is not cubed
      {0.004, "Mm/h", "m/s", 1.1111111111111109},  // nor a speed's squared
      {0.05, "Mar", "m2", 5000000},
      {0.0002, "Muk_pt", "m3", 0.11365225},
      {0.005, "Me", "J", 5E-4},  // "e" is the erg; "Me" a million of them
      {1, "kibyte", "bit", 8192},
      {1, "Mibit", "bit", 1048576},
      {1, "mbyte", "bit", 8E-3},
      {1, "kg", "g", 1000},
      {1, "dam", "m", 10},
      {1, "em", "m", 10},
      {1, "Mkel", "K", 1E6},
      {1, "Kim", "m", Error::kNA},  // binary prefixes on information alone
      {1, "Mmi", "m", Error::kNA},
      {1, "Mft", "m", Error::kNA},
      {1, "Mmi2", "m2", Error::kNA},
      {1, "Mly3", "m3", Error::kNA},
      {1, "MHP", "W", Error::kNA},
      {1, "Mpsi", "Pa", Error::kNA},
      {1, "MBTU", "J", Error::kNA},
      {1, "Mlbf", "N", Error::kNA},
      {1, "MC", "K", Error::kNA},
      {1, "MReau", "K", Error::kNA},
  };
  ExpectConversions(cases);
  EXPECT_EQ(Convert(1, "Mpond", "N"), NumberOrError(9806.65));
  // A prefix on a unit of time but the second: Excel's result is not known.
  EXPECT_FALSE(Convert(1, "kyr", "yr"));
  EXPECT_EQ(Convert(1, "ms", "s"), NumberOrError(1E-3));
}

}  // namespace
}  // namespace corvatel::engine
