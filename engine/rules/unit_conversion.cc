#include "engine/rules/unit_conversion.h"

#include <cmath>

namespace corvatel::engine {
namespace {

enum Group {
  kMass,
  kDistance,
  kTime,
  kPressure,
  kForce,
  kEnergy,
  kPower,
  kMagnetism,
  kTemperature,
  kVolume,
  kArea,
  kInformation,
  kSpeed,
};

// The prefixes a unit takes.
enum Prefixes {
  kNone,
  kMetric,      // the metric prefixes, once
  kSquared,     // the metric prefixes, squared (m2)
  kCubed,       // the metric prefixes, cubed (m3)
  kBinary,      // the metric and the binary prefixes (bit, byte)
  kTimePrefix,  // a unit of time Excel's page leaves open
};

struct Unit {
  std::string_view name;
  Group group;
  double factor;  // the unit in its group's base unit: g, m, s, Pa, N, J, W, T, m3, m2, bit, m/s
  Prefixes prefixes;
};

// Microsoft's table, with Excel's factors (as CONVERT(1, unit, base unit) gives them) and the
// prefixes Excel takes on each.
constexpr Unit kUnits[] = {
    // Mass
    {"g", kMass, 1, kMetric},
    {"sg", kMass, 14593.902937206363, kNone},
    {"lbm", kMass, 453.59237, kNone},
    {"u", kMass, 1.660538782E-24, kMetric},
    {"ozm", kMass, 28.349523125, kNone},
    {"grain", kMass, 0.06479891, kNone},
    {"cwt", kMass, 45359.237, kNone},
    {"shweight", kMass, 45359.237, kNone},
    {"uk_cwt", kMass, 50802.34544, kNone},
    {"lcwt", kMass, 50802.34544, kNone},
    {"hweight", kMass, 50802.34544, kNone},
    {"stone", kMass, 6350.29318, kNone},
    {"ton", kMass, 907184.74, kNone},
    {"brton", kMass, 1016046.9088, kNone},
    {"LTON", kMass, 1016046.9088, kNone},
    {"uk_ton", kMass, 1016046.9088, kNone},
    // Distance
    {"m", kDistance, 1, kMetric},
    {"mi", kDistance, 1609.344, kNone},
    {"Nmi", kDistance, 1852, kNone},
    {"in", kDistance, 0.0254, kNone},
    {"ft", kDistance, 0.3048, kNone},
    {"yd", kDistance, 0.9144, kNone},
    {"ang", kDistance, 1E-10, kMetric},
    {"ell", kDistance, 1.143, kNone},
    {"ly", kDistance, 9460730472580800, kMetric},
    {"parsec", kDistance, 3.0856775812815532E+16, kMetric},
    {"pc", kDistance, 3.0856775812815532E+16, kMetric},
    {"Picapt", kDistance, 0.0003527777777777778, kNone},
    {"Pica", kDistance, 0.0003527777777777778, kNone},
    {"pica", kDistance, 0.004233333333333334, kNone},
    {"survey_mi", kDistance, 1609.3472186944373, kNone},
    // Time
    {"yr", kTime, 31557600, kTimePrefix},
    {"day", kTime, 86400, kTimePrefix},
    {"d", kTime, 86400, kTimePrefix},
    {"hr", kTime, 3600, kTimePrefix},
    {"mn", kTime, 60, kTimePrefix},
    {"min", kTime, 60, kTimePrefix},
    {"sec", kTime, 1, kMetric},
    {"s", kTime, 1, kMetric},
    // Area
    {"uk_acre", kArea, 4046.8564224, kNone},
    {"us_acre", kArea, 4046.8726098742522, kNone},
    {"ang2", kArea, 1E-20, kSquared},
    {"ang^2", kArea, 1E-20, kSquared},
    {"ar", kArea, 100, kMetric},
    {"ft2", kArea, 0.09290304, kNone},
    {"ft^2", kArea, 0.09290304, kNone},
    {"ha", kArea, 10000, kNone},
    {"in2", kArea, 0.00064516, kNone},
    {"in^2", kArea, 0.00064516, kNone},
    {"ly2", kArea, 8.95054210748189E+31, kNone},
    {"ly^2", kArea, 8.95054210748189E+31, kNone},
    {"m2", kArea, 1, kSquared},
    {"m^2", kArea, 1, kSquared},
    {"Morgen", kArea, 2500, kNone},
    {"mi2", kArea, 2589988.110336, kNone},
    {"mi^2", kArea, 2589988.110336, kNone},
    {"Nmi2", kArea, 3429904, kNone},
    {"Nmi^2", kArea, 3429904, kNone},
    {"Picapt2", kArea, 1.2445216049382715E-07, kNone},
    {"Pica2", kArea, 1.2445216049382715E-07, kNone},
    {"Pica^2", kArea, 1.2445216049382715E-07, kNone},
    {"Picapt^2", kArea, 1.2445216049382715E-07, kNone},
    {"yd2", kArea, 0.83612736, kNone},
    {"yd^2", kArea, 0.83612736, kNone},
    // Pressure
    {"Pa", kPressure, 1, kMetric},
    {"p", kPressure, 1, kMetric},
    {"atm", kPressure, 101325, kMetric},
    {"at", kPressure, 101325, kMetric},
    {"mmHg", kPressure, 133.322, kMetric},
    {"psi", kPressure, 6894.757293168362, kNone},
    {"Torr", kPressure, 133.32236842105263, kNone},
    // Speed
    {"admkn", kSpeed, 0.5147733333333333, kNone},
    {"kn", kSpeed, 0.5144444444444445, kNone},
    {"m/h", kSpeed, 0.0002777777777777778, kMetric},
    {"m/hr", kSpeed, 0.0002777777777777778, kMetric},
    {"m/s", kSpeed, 1, kMetric},
    {"m/sec", kSpeed, 1, kMetric},
    {"mph", kSpeed, 0.44704, kMetric},
    // Information
    {"bit", kInformation, 1, kBinary},
    {"byte", kInformation, 8, kBinary},
    // Volume
    {"tsp", kVolume, 4.92892159375E-06, kNone},
    {"tspm", kVolume, 5E-06, kNone},
    {"tbs", kVolume, 1.4786764781249999E-05, kNone},
    {"oz", kVolume, 2.9573529562499998E-05, kNone},
    {"cup", kVolume, 0.00023658823649999998, kNone},
    {"pt", kVolume, 0.00047317647299999996, kNone},
    {"us_pt", kVolume, 0.00047317647299999996, kNone},
    {"uk_pt", kVolume, 0.00056826125, kMetric},
    {"qt", kVolume, 0.0009463529459999999, kNone},
    {"uk_qt", kVolume, 0.0011365225, kNone},
    {"gal", kVolume, 0.0037854117839999997, kNone},
    {"uk_gal", kVolume, 0.00454609, kNone},
    {"l", kVolume, 0.001, kMetric},
    {"L", kVolume, 0.001, kMetric},
    {"lt", kVolume, 0.001, kMetric},
    {"ang3", kVolume, 1E-30, kCubed},
    {"ang^3", kVolume, 1E-30, kCubed},
    {"barrel", kVolume, 0.158987294928, kNone},
    {"bushel", kVolume, 0.03523907016688, kNone},
    {"ft3", kVolume, 0.028316846592, kNone},
    {"ft^3", kVolume, 0.028316846592, kNone},
    {"in3", kVolume, 1.6387064E-05, kNone},
    {"in^3", kVolume, 1.6387064E-05, kNone},
    {"ly3", kVolume, 8.467866646237152E+47, kNone},
    {"ly^3", kVolume, 8.467866646237152E+47, kNone},
    {"m3", kVolume, 1, kCubed},
    {"m^3", kVolume, 1, kCubed},
    {"mi3", kVolume, 4168181825.4405794, kNone},
    {"mi^3", kVolume, 4168181825.4405794, kNone},
    {"yd3", kVolume, 0.764554857984, kNone},
    {"yd^3", kVolume, 0.764554857984, kNone},
    {"Nmi3", kVolume, 6352182208, kNone},
    {"Nmi^3", kVolume, 6352182208, kNone},
    {"Picapt3", kVolume, 4.3903956618655696E-11, kNone},
    {"Picapt^3", kVolume, 4.3903956618655696E-11, kNone},
    {"Pica3", kVolume, 4.3903956618655696E-11, kNone},
    {"Pica^3", kVolume, 4.3903956618655696E-11, kNone},
    {"GRT", kVolume, 2.8316846592, kNone},
    {"regton", kVolume, 2.8316846592, kNone},
    {"MTON", kVolume, 1.13267386368, kNone},
    // Magnetism
    {"T", kMagnetism, 1, kMetric},
    {"ga", kMagnetism, 0.0001, kMetric},
    // Power
    {"HP", kPower, 745.6998715822702, kNone},
    {"h", kPower, 745.6998715822702, kNone},
    {"PS", kPower, 735.49875, kNone},
    {"W", kPower, 1, kMetric},
    {"w", kPower, 1, kMetric},
    // Energy
    {"J", kEnergy, 1, kMetric},
    {"e", kEnergy, 1E-07, kMetric},
    {"c", kEnergy, 4.184, kMetric},
    {"cal", kEnergy, 4.1868, kMetric},
    {"eV", kEnergy, 1.602176487E-19, kMetric},
    {"ev", kEnergy, 1.602176487E-19, kMetric},
    {"HPh", kEnergy, 2684519.537696173, kNone},
    {"hh", kEnergy, 2684519.537696173, kNone},
    {"Wh", kEnergy, 3600, kMetric},
    {"wh", kEnergy, 3600, kMetric},
    {"flb", kEnergy, 1.3558179483314003, kNone},
    {"BTU", kEnergy, 1055.05585262, kNone},
    {"btu", kEnergy, 1055.05585262, kNone},
    // Force
    {"N", kForce, 1, kMetric},
    {"dyn", kForce, 1E-05, kMetric},
    {"dy", kForce, 1E-05, kMetric},
    {"lbf", kForce, 4.4482216152605005, kNone},
    {"pond", kForce, 0.00980665, kMetric},
};

// A temperature in degrees Celsius is (number - zero) * scale.
struct Temperature {
  std::string_view name;
  double zero, scale;
  bool prefixed;  // Excel takes the metric prefixes on the kelvin alone
};

constexpr Temperature kTemperatures[] = {
    {"C", 0, 1, false},
    {"cel", 0, 1, false},
    {"F", 32, 5.0 / 9, false},
    {"fah", 32, 5.0 / 9, false},
    {"K", 273.15, 1, true},
    {"kel", 273.15, 1, true},
    {"Rank", 491.67, 5.0 / 9, false},
    {"Reau", 0, 1.25, false},
};

struct Prefix {
  std::string_view name;
  double factor;
};

constexpr Prefix kMetricPrefixes[] = {
    {"Y", 1E24}, {"Z", 1E21}, {"E", 1E18},  {"P", 1E15},  {"T", 1E12},  {"G", 1E9},   {"M", 1E6},
    {"k", 1E3},  {"h", 1E2},  {"da", 1E1},  {"e", 1E1},   {"d", 1E-1},  {"c", 1E-2},  {"m", 1E-3},
    {"u", 1E-6}, {"n", 1E-9}, {"p", 1E-12}, {"f", 1E-15}, {"a", 1E-18}, {"z", 1E-21}, {"y", 1E-24},
};

constexpr Prefix kBinaryPrefixes[] = {
    {"Yi", 1208925819614629174706176.0},
    {"Zi", 1180591620717411303424.0},
    {"Ei", 1152921504606846976.0},
    {"Pi", 1125899906842624.0},
    {"Ti", 1099511627776.0},
    {"Gi", 1073741824.0},
    {"Mi", 1048576.0},
    {"ki", 1024.0},
};

// A unit read from its name: its group and factor, or for a temperature its zero and scale.
struct Reading {
  Group group;
  double factor = 1;
  double zero = 0;
  bool undocumented = false;  // a prefix on a unit of time but the second
};

std::optional<Reading> Unprefixed(std::string_view name, double prefix, bool binary) {
  for (const Unit& unit : kUnits) {
    if (unit.name != name) continue;
    if (prefix == 1) return Reading{unit.group, unit.factor};
    switch (unit.prefixes) {
      case kNone:
        return std::nullopt;
      case kMetric:
        if (binary) return std::nullopt;
        return Reading{unit.group, unit.factor * prefix};
      case kSquared:
        if (binary) return std::nullopt;
        return Reading{unit.group, unit.factor * prefix * prefix};
      case kCubed:
        if (binary) return std::nullopt;
        return Reading{unit.group, unit.factor * prefix * prefix * prefix};
      case kBinary:
        return Reading{unit.group, unit.factor * prefix};
      case kTimePrefix:
        if (binary) return std::nullopt;
        return Reading{unit.group, unit.factor * prefix, 0, true};
    }
  }
  for (const Temperature& t : kTemperatures) {
    if (t.name != name) continue;
    if (prefix != 1 && (binary || !t.prefixed)) return std::nullopt;
    // A prefixed kelvin is the kelvin times the prefix.
    return Reading{kTemperature, t.scale * prefix, t.zero / prefix};
  }
  return std::nullopt;
}

std::optional<Reading> Read(std::string_view name) {
  if (auto unit = Unprefixed(name, 1, false)) return unit;
  for (const Prefix& p : kMetricPrefixes)
    if (name.starts_with(p.name))
      if (auto unit = Unprefixed(name.substr(p.name.size()), p.factor, false)) return unit;
  for (const Prefix& p : kBinaryPrefixes)
    if (name.starts_with(p.name))
      if (auto unit = Unprefixed(name.substr(p.name.size()), p.factor, true)) return unit;
  return std::nullopt;
}

}  // namespace

std::optional<NumberOrError> Convert(double number, std::string_view from_unit,
                                     std::string_view to_unit) {
  const std::optional<Reading> from = Read(from_unit), to = Read(to_unit);
  if (!from || !to || from->group != to->group) return NumberOrError(Error::kNA);
  if (from->undocumented || to->undocumented) return std::nullopt;
  double result;
  if (from->group == kTemperature)
    result = (number - from->zero) * from->factor / to->factor + to->zero;
  else
    result = number * from->factor / to->factor;
  if (!std::isfinite(result)) return NumberOrError(Error::kNum);
  return NumberOrError(result);
}

}  // namespace corvatel::engine
