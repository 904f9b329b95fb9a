// The PV chain's models one by one, each against its formula evaluated here or a value worked
// by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>

#include "generation/air_mass.h"
#include "generation/extraterrestrial.h"
#include "generation/incidence.h"
#include "generation/perez.h"
#include "generation/plane_of_array.h"
#include "generation/pvwatts.h"
#include "generation/sapm.h"
#include "io/csv_reader.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr double kRad = std::numbers::pi / 180;

double KastenYoung(double zenith_deg) {
  return 1 / (std::cos(zenith_deg * kRad) + 0.50572 * std::pow(96.07995 - zenith_deg, -1.6364));
}

TEST(AirMassTest, KastenYoungAboveTheHorizonOnly) {
  struct Case {
    double apparent_zenith_deg;
    std::optional<double> air_mass;
  };
  const Case cases[] = {
      {0, 0.99971},          {60, 1.99429},         {60, KastenYoung(60)}, {85, KastenYoung(85)},
      {90, KastenYoung(90)}, {90.01, std::nullopt}, {120, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apparent_zenith_deg);
    std::optional<double> air_mass = RelativeAirMass(c.apparent_zenith_deg);
    ASSERT_EQ(air_mass.has_value(), c.air_mass.has_value());
    if (air_mass) {
      EXPECT_NEAR(*air_mass, *c.air_mass, 1e-5);
    }
  }
  EXPECT_NEAR(*RelativeAirMass(90), 37.92, 0.01);
}

TEST(AirMassTest, StandardPressureAndAbsoluteAirMass) {
  EXPECT_DOUBLE_EQ(StandardPressurePa(0), 101325);
  EXPECT_NEAR(StandardPressurePa(1500), 84556, 1);
  EXPECT_NEAR(StandardPressurePa(2168), 77851, 1);
  EXPECT_DOUBLE_EQ(AbsoluteAirMass(2, 101325), 2);
  EXPECT_DOUBLE_EQ(AbsoluteAirMass(2, 84556), 2 * 84556 / 101325.0);
}

TEST(IncidenceTest, AngleOfIncidence) {
  struct Case {
    double tilt_deg, array_azimuth_deg, zenith_deg, sun_azimuth_deg, aoi_deg;
  };
  const Case cases[] = {
      {0, 180, 0, 0, 0},  // flat array: the angle is the zenith
      {0, 180, 37, 95, 37},   {0, 90, 80, 250, 80},
      {42, 135, 42, 135, 0},                         // facing the sun, tilted by its zenith
      {20, 180, 20, 180, 0},  {30, 0, 30, 180, 60},  // facing away
      {90, 90, 90, 270, 180},                        // a wall lit from behind
      {30, 180, 0, 123, 30},                         // sun overhead: the tilt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tilt_deg << " " << c.array_azimuth_deg << " "
                                      << c.zenith_deg << " " << c.sun_azimuth_deg);
    double cos_aoi = CosAngleOfIncidence(MakeArrayPlane(c.tilt_deg, c.array_azimuth_deg),
                                         c.zenith_deg, c.sun_azimuth_deg);
    EXPECT_GE(cos_aoi, -1);
    EXPECT_LE(cos_aoi, 1);
    EXPECT_NEAR(AngleOfIncidenceDeg(cos_aoi), c.aoi_deg, 1e-6);
  }
}

TEST(PlaneOfArrayTest, DirectAndGround) {
  EXPECT_DOUBLE_EQ(PoaDirectW_m2(800, 0.5), 400);
  EXPECT_DOUBLE_EQ(PoaDirectW_m2(800, -0.2), 0);
  EXPECT_DOUBLE_EQ(PoaGroundW_m2(600, 1), 0);
  EXPECT_DOUBLE_EQ(PoaGroundW_m2(600, std::cos(60 * kRad)), 600 * 0.2 * 0.25);
}

TEST(ExtraterrestrialTest, SpencerOverTheYear) {
  EXPECT_NEAR(ExtraterrestrialNormalW_m2(1), 1366.1 * (1.00011 + 0.034221 + 0.000719), 1e-9);
  EXPECT_NEAR(ExtraterrestrialNormalW_m2(1), 1413.98, 0.01);
  EXPECT_NEAR(ExtraterrestrialNormalW_m2(183), 1320.50, 0.01);  // aphelion in early July
  EXPECT_LT(ExtraterrestrialNormalW_m2(183), ExtraterrestrialNormalW_m2(1));
  EXPECT_NEAR(ExtraterrestrialNormalW_m2(366), ExtraterrestrialNormalW_m2(1), 1.0);
}

// DHI 100 W/m² with the sun at 30°: κZ³ = 0.14942, so ε = 1 + DNI / 114.94.
TEST(PerezTest, OneCasePerClearnessBin) {
  struct Case {
    double dni_w_m2;
    int bin;
  };
  const Case cases[] = {{3, 0}, {17, 1}, {46, 2}, {80, 3}, {160, 4}, {290, 5}, {490, 6}, {800, 7}};
  const double dhi = 100, zenith_deg = 30, tilt_deg = 25, air_mass = KastenYoung(30), extra = 1400;
  const double cos_aoi = std::cos(12 * kRad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dni_w_m2);
    PerezSky sky = PerezSkyDiffuse({.dhi_w_m2 = dhi,
                                    .dni_w_m2 = c.dni_w_m2,
                                    .extraterrestrial_w_m2 = extra,
                                    .zenith_deg = zenith_deg,
                                    .relative_air_mass = air_mass,
                                    .cos_aoi = cos_aoi,
                                    .cos_tilt = std::cos(tilt_deg * kRad),
                                    .sin_tilt = std::sin(tilt_deg * kRad)});
    double z = zenith_deg * kRad;
    double clearness = ((dhi + c.dni_w_m2) / dhi + 1.041 * z * z * z) / (1 + 1.041 * z * z * z);
    EXPECT_EQ(sky.bin, c.bin) << "clearness " << clearness;
    EXPECT_NEAR(sky.clearness, clearness, 1e-12);
    EXPECT_GE(clearness, kPerezClearnessLowerLimits[c.bin]);
    if (c.bin < 7) {
      EXPECT_LT(clearness, kPerezClearnessLowerLimits[c.bin + 1]);
    }

    const PerezCoefficients& k = kPerezAllSitesComposite1990[c.bin];
    double brightness = dhi * air_mass / extra;
    double f1 = std::max(0.0, k.f11 + k.f12 * brightness + k.f13 * z);
    double f2 = k.f21 + k.f22 * brightness + k.f23 * z;
    double expected = dhi * ((1 - f1) * (1 + std::cos(tilt_deg * kRad)) / 2 +
                             f1 * cos_aoi / std::cos(z) + f2 * std::sin(tilt_deg * kRad));
    EXPECT_NEAR(sky.brightness, brightness, 1e-12);
    EXPECT_NEAR(sky.sky_diffuse_w_m2, std::max(0.0, expected), 1e-9);
  }
}

TEST(PerezTest, LimitingCases) {
  const PerezTable zeros = {};
  PerezInput input{.dhi_w_m2 = 150,
                   .dni_w_m2 = 500,
                   .extraterrestrial_w_m2 = 1400,
                   .zenith_deg = 40,
                   .relative_air_mass = KastenYoung(40),
                   .cos_aoi = std::cos(40 * kRad),
                   .cos_tilt = 1,
                   .sin_tilt = 0};
  // A flat array sees the whole sky; with F1 = F2 = 0 the sky is isotropic.
  EXPECT_DOUBLE_EQ(PerezSkyDiffuse(input, zeros).sky_diffuse_w_m2, 150);
  // Flat, the circumsolar part lands on the plane as it does on the horizontal.
  EXPECT_NEAR(PerezSkyDiffuse(input).sky_diffuse_w_m2, 150, 1e-9);
  input.cos_tilt = std::cos(35 * kRad);
  input.sin_tilt = std::sin(35 * kRad);
  EXPECT_DOUBLE_EQ(PerezSkyDiffuse(input, zeros).sky_diffuse_w_m2, 150 * (1 + input.cos_tilt) / 2);
  // Near the horizon the circumsolar term is held at the cosine of 85°.
  input.zenith_deg = 88;
  input.cos_aoi = 0.5;
  PerezSky low = PerezSkyDiffuse(input);
  double expected = 150 * ((1 - low.f1) * (1 + input.cos_tilt) / 2 +
                           low.f1 * 0.5 / std::cos(85 * kRad) + low.f2 * input.sin_tilt);
  EXPECT_NEAR(low.sky_diffuse_w_m2, std::max(0.0, expected), 1e-9);
  input.dhi_w_m2 = 0;
  EXPECT_EQ(PerezSkyDiffuse(input).sky_diffuse_w_m2, 0);
}

class SapmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-sapm-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string ErrorOf(const fs::path& workbook) {
    try {
      ReadSapmModule(workbook);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  fs::path folder_;
};

std::map<std::string, std::string> CsvParameters(const fs::path& file) {
  std::map<std::string, std::string> values;
  ReadCsv(file, [&](size_t line, const std::vector<std::string>& fields) {
    if (line > 1 && fields.size() >= 2) values[fields[0]] = fields[1];
  });
  return values;
}

TEST_F(SapmTest, ModuleFromTheGeneratedWorkbookAndItsPolynomials) {
  fs::path workbook = folder_ / "PV_SandiaMod.xlsx";
#ifdef _WIN32
  // cmd.exe: each argument in double quotes, the whole line in another pair.
  auto quote = [](const fs::path& path) { return "\"" + fs::path(path).make_preferred().string() + "\""; };
  std::string command = "\"" + quote(MAKE_PV_MODULE) + " " + quote(PV_MODULE_CSV) + " " +
                        quote(workbook) + "\"";
#else
  std::string command =
      std::string("'") + MAKE_PV_MODULE + "' '" + PV_MODULE_CSV + "' '" + workbook.string() + "'";
#endif
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  SapmModule module = ReadSapmModule(workbook);

  std::map<std::string, std::string> csv = CsvParameters(PV_MODULE_CSV);
  auto value = [&](const std::string& name) { return std::stod(csv.at(name)); };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(module.A[i], value("A" + std::to_string(i)));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(module.B[i], value("B" + std::to_string(i)));
  EXPECT_EQ(module.FD, value("FD"));
  EXPECT_EQ(module.A[4], -6.93e-05);
  EXPECT_EQ(module.B[5], -1.36e-09);

  for (double air_mass : {1.0, 1.5, 2.0, 3.7, 10.0}) {
    double f1 = 0;
    for (int i = 0; i < 5; ++i) f1 += module.A[i] * std::pow(air_mass, i);
    EXPECT_NEAR(SapmAirMassModifier(module, air_mass), std::max(0.0, f1), 1e-12) << air_mass;
  }
  EXPECT_NEAR(SapmAirMassModifier(module, 1), 0.982295, 1e-6);
  for (double aoi : {0.0, 20.0, 45.0, 70.0, 85.0, 90.0}) {
    double f2 = 0;
    for (int i = 0; i < 6; ++i) f2 += module.B[i] * std::pow(aoi, i);
    EXPECT_NEAR(SapmIncidenceModifier(module, aoi), std::max(0.0, f2), 1e-12) << aoi;
  }
  EXPECT_EQ(SapmIncidenceModifier(module, 0), 1);
  // At AM 1.5 and normal incidence 1000 W/m² of direct and 100 of diffuse: f1 (1000 + FD 100).
  EXPECT_NEAR(SapmEffectiveIrradianceW_m2(module, 1000, 100, 1.5, 0),
              SapmAirMassModifier(module, 1.5) * 1100, 1e-9);
}

TEST_F(SapmTest, ModuleWithPolynomialsThatGoNegative) {
  SapmModule module{{-1, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}, 1};
  EXPECT_EQ(SapmAirMassModifier(module, 1.5), 0);
  EXPECT_EQ(SapmIncidenceModifier(module, 10), 0);
}

TEST(SapmTemperatureTest, CellTemperature) {
  struct Case {
    double poa_w_m2, wind_m_s, air_c;
  };
  const Case cases[] = {{1000, 1, 25}, {0, 3, 12}, {400, 0, -5}, {850, 6.5, 31}};
  for (const Case& c : cases) {
    double back_c = c.poa_w_m2 * std::exp(-3.56 - 0.075 * c.wind_m_s) + c.air_c;
    EXPECT_NEAR(SapmCellTemperatureC(c.poa_w_m2, c.air_c, c.wind_m_s),
                back_c + c.poa_w_m2 / 1000 * 3, 1e-9);
  }
  EXPECT_NEAR(SapmCellTemperatureC(1000, 25, 1), 54.38, 0.01);
}

TEST_F(SapmTest, ReadingErrorsNameTheFileSheetAndWhatIsMissing) {
  using corvatel::testing::FixtureRows;
  const std::string module = "Canadian_Solar_CS5P_220M___2009_";
  FixtureRows good = {{std::string("Index"), module}};
  for (std::string name : {"A0", "A1", "A2", "A3", "A4", "B0", "B1", "B2", "B3", "B4", "B5", "FD"})
    good.push_back({name, 0.5});

  struct Case {
    std::string name;
    FixtureRows rows;
    std::string message;
  };
  FixtureRows no_b5 = good;
  no_b5.erase(no_b5.begin() + 11);
  FixtureRows text_fd = good;
  text_fd[12][1] = std::string("one");
  FixtureRows empty_a2 = good;
  empty_a2[3][1] = std::monostate{};
  FixtureRows other_module = good;
  other_module[0][1] = std::string("SunPower_SPR_315E");
  FixtureRows twice = good;
  twice.push_back({std::string("A0"), 0.7});
  const Case cases[] = {
      {"no_b5.xlsx", no_b5, "sheet \"Modules\": no row \"B5\" in column \"Index\""},
      {"text_fd.xlsx", text_fd,
       "sheet \"Modules\", cell B13 (\"FD\" in column \"" + module +
           "\") holds the text \"one\"; expected a number"},
      {"empty_a2.xlsx", empty_a2, "cell B4 (\"A2\" in column \"" + module + "\") holds empty"},
      {"other_module.xlsx", other_module,
       "sheet \"Modules\": no column \"" + module + "\" in the header row (row 1)"},
      {"twice.xlsx", twice, "the row \"A0\" appears twice in column \"Index\" (rows 2 and 14)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = folder_ / c.name;
    corvatel::testing::WriteXlsx(file, {{"Modules", c.rows}, {"Other", good}});
    std::string error = ErrorOf(file);
    EXPECT_THAT(error, HasSubstr(file.string()));
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  fs::path fine = folder_ / "fine.xlsx";
  corvatel::testing::WriteXlsx(fine, {{"Modules", good}});
  EXPECT_EQ(ReadSapmModule(fine).B[5], 0.5);
  EXPECT_THAT(ErrorOf(folder_ / "absent.xlsx"), HasSubstr("absent.xlsx"));
}

TEST(PvWattsTest, CombinedLossFraction) {
  double kept = 0.98 * 0.97 * 1.0 * 0.98 * 0.98 * 0.995 * 0.985 * 0.99 * 1.0 * 0.97;
  EXPECT_NEAR(PvWattsLossFraction(), 1 - kept, 1e-12);
  EXPECT_NEAR(PvWattsLossFraction(), 0.1408, 5e-4);
  const PvWattsLoss two[] = {{"a", 10}, {"b", 10}};
  EXPECT_NEAR(PvWattsLossFraction(two), 0.19, 1e-12);
}

TEST(PvWattsTest, DcPower) {
  struct Case {
    double effective_w_m2, temp_cell_c, expected_w;
  };
  const Case cases[] = {
      {1000, 25, 5000}, {1000, 35, 5000 * (1 - 0.047)}, {500, 15, 2500 * (1 + 0.047)}, {0, 60, 0}};
  const double loss = PvWattsLossFraction();
  for (const Case& c : cases) {
    double dc_w = PvWattsDcW(c.effective_w_m2, c.temp_cell_c, 5000);
    EXPECT_NEAR(dc_w, c.expected_w, 1e-9);
    EXPECT_NEAR(AfterLosses(dc_w, loss), c.expected_w * (1 - loss), 1e-9);
  }
}

TEST(PvWattsTest, Inverter) {
  const double size_kw_dc = 5;
  PvWattsInverter inverter = InverterForArray(size_kw_dc);
  EXPECT_NEAR(inverter.pdc0_kw, 5 / 1.2, 1e-12);
  EXPECT_NEAR(inverter.pac0_kw, 0.8 * size_kw_dc, 1e-12);
  EXPECT_NEAR(PvWattsInverterEfficiency(1), 0.96 / 0.9637 * (-0.0162 - 0.0059 + 0.9858), 1e-15);
  EXPECT_EQ(PvWattsAcKw(0, inverter), 0);
  EXPECT_EQ(PvWattsAcKw(-0.3, inverter), 0);
  for (double dc_kw = 0.001; dc_kw < 2 * size_kw_dc; dc_kw *= 1.1) {
    double ac_kw = PvWattsAcKw(dc_kw, inverter);
    ASSERT_GE(ac_kw, 0) << dc_kw;
    ASSERT_LE(ac_kw, 0.8 * size_kw_dc) << dc_kw;
    ASSERT_LT(ac_kw, dc_kw) << dc_kw;
  }
  // Below the clip the curve applies as it stands.
  double dc_kw = 0.5 * inverter.pdc0_kw;
  EXPECT_NEAR(PvWattsAcKw(dc_kw, inverter), PvWattsInverterEfficiency(0.5) * dc_kw, 1e-12);
  EXPECT_EQ(PvWattsAcKw(1.5 * inverter.pdc0_kw, inverter), inverter.pac0_kw);
}

}  // namespace
}  // namespace corvatel
