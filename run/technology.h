// The technology a run evaluates, as one value: its name and the inputs it reads, as a single
// case's Inputs cells or a row of the batch table give them. Each input is set only where the
// technology reads it, so a run that sets the value whole keeps nothing of the technology of
// the run before.
#ifndef CORVATEL_RUN_TECHNOLOGY_H_
#define CORVATEL_RUN_TECHNOLOGY_H_

#include <optional>
#include <string>

namespace corvatel {

// The four technologies the program evaluates.
inline constexpr const char* kTechnologies[] = {"Solar PV", "Solar PV + Storage", "Fuel Cell",
                                                "Wind"};

struct Technology {
  std::string Tech;  // one of kTechnologies; empty until it is read

  std::optional<double> Section_DCkW;  // kW DC
  std::optional<double> Tilt;          // degrees, 0 = flat
  std::optional<double> Azimuth;       // degrees clockwise from north
  std::optional<std::string> WXFileName;
  std::optional<double> DegradRate;  // fraction of output lost per year
  std::optional<double> FuelCellCF;  // annual capacity factor, fraction
  std::optional<double> AESCapacitykWh;
  std::optional<double> AESCapacitykW;
  std::optional<double> AESRte;  // round-trip efficiency, fraction
  std::optional<std::string> AESExport;
  std::optional<std::string> AESOperMode;
  std::optional<double> UpperHubHeight;  // m
  // Fixed by the program, not read: the wind speed's measurement height and the shear
  // exponent that carries it to the hub.
  double LowerHubHeight = 2.0;  // m
  double WindShearExpo = 0.15;
};

}  // namespace corvatel

#endif  // CORVATEL_RUN_TECHNOLOGY_H_
