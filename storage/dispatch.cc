#include "storage/dispatch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace corvatel {
namespace {

bool IsOn(const std::optional<std::string>& period) { return period && *period == "On"; }

// A missing number fails every comparison.
bool Above(const std::optional<double>& value, double bound) { return value && *value > bound; }
bool Equals(const std::optional<double>& value, double bound) { return value && *value == bound; }

enum class Mode { kTouArbitrage, kSelfConsumption };

void Dispatch(DispatchFrame& df, const StorageParameters& s, Mode mode) {
  if (df.size() < 2) return;
  if (!(s.IntvlLength > 0) || !std::isfinite(s.IntvlLength))
    throw std::invalid_argument(
        "the interval length byMonthBills!D5 must be a positive number of minutes; the "
        "battery's power limit per hour row is its inverter size × 60 / interval length");
  const double P = s.AESCapacitykW * (60.0 / s.IntvlLength);
  const bool export_no = s.AESExport == "No", export_yes = s.AESExport == "Yes";
  for (size_t i = 1; i < df.size(); ++i) {
    const double E = df.AESEnergyAvailable[i - 1];
    const bool on = IsOn(df.Period[i]);
    bool discharge = E > 0 && (on || (mode == Mode::kSelfConsumption && Above(df.NetLoad[i], 0) &&
                                      Equals(df.NEM_kWh[i], 0)));
    bool charge = !discharge && !on && Above(df.NEM_kWh[i], 0) && E < s.AESCapacitykWh;
    df.AESDischargeFlag[i] = discharge ? 1 : 0;
    df.AESChargeFlag[i] = charge ? 1 : 0;
    df.AESCharge[i] = charge ? std::min({P, *df.NEM_kWh[i], std::abs(s.AESCapacitykWh - E)}) : 0.0;
    double delivered = 0.0;
    if (discharge && export_no)
      delivered = df.NetLoad[i] ? std::min({P, E, std::abs(*df.NetLoad[i])}) : std::min(P, E);
    else if (discharge && export_yes)
      delivered = std::min(P, E);
    df.AESDischarge[i] = -delivered;
    df.AESEnergyAvailable[i] = E + df.AESCharge[i] * s.AESRte + df.AESDischarge[i];
  }
}

}  // namespace

void StartingState(DispatchFrame& df, double AESCapacitykWh) {
  size_t n = df.size();
  df.AESEnergyAvailable.assign(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    if (df.Grp_Sequence[i] == 1) df.AESEnergyAvailable[i] = AESCapacitykWh / 2;
  df.AESDischargeFlag.assign(n, 0);
  df.AESChargeFlag.assign(n, 0);
  df.AESCharge.assign(n, 0.0);
  df.AESDischarge.assign(n, 0.0);
}

void AESTOUArbit(DispatchFrame& df, const StorageParameters& storage) {
  Dispatch(df, storage, Mode::kTouArbitrage);
}

void AESSelfCons(DispatchFrame& df, const StorageParameters& storage) {
  Dispatch(df, storage, Mode::kSelfConsumption);
}

}  // namespace corvatel
