#include "run/single_case_inputs.h"

#include <cmath>

#include "io/safe_name.h"
#include "run/cell_reading.h"

namespace corvatel {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Start of the last `count` UTF-8 characters of `text`.
size_t LastCharacters(std::string_view text, int count) {
  size_t at = text.size();
  while (count > 0 && at > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) --count;
  }
  return at;
}

// Names that become part of a file name must not lead out of their folder. `name` is the
// cell's text or, as `name_what` says, the part of it that goes into the file name.
void RequireSafeName(const std::string& name, const host::Sheet& sheet, const char* a1,
                     const char* what, const char* name_what = nullptr) {
  try {
    RequireSafeFileName(name, name_what ? name_what : what);
  } catch (const std::invalid_argument& e) {
    throw InputError(CellLabel(sheet, a1, what) + ": " + e.what());
  }
}

}  // namespace

std::string ClimateZone(std::string_view utility_area) {
  std::string_view zone = utility_area.substr(LastCharacters(utility_area, 2));
  while (!zone.empty() && IsSpace(zone.front())) zone.remove_prefix(1);
  while (!zone.empty() && IsSpace(zone.back())) zone.remove_suffix(1);
  return std::string(zone);
}

void ReadSingleCaseInputs(RunContext& context) {
  host::Sheet& inputs = *context.wksInputs;
  context.Utility = ReadText(inputs, "C8", "utility");
  context.UtilityArea = ReadText(inputs, "C9", "baseline territory / climate zone");
  context.CZ = ClimateZone(context.UtilityArea);
  // Both name the avoided-cost file.
  RequireSafeName(context.Utility, inputs, "C8", "utility");
  RequireSafeName(context.CZ, inputs, "C9", "baseline territory / climate zone",
                  "the climate zone (its last two characters)");
  context.LoadID = ReadText(inputs, "C5", "Load ID");

  double life = ReadNumber(inputs, "C25", "useful life, years");
  double whole = std::trunc(life);
  if (!(whole >= 1 && whole <= 31))
    throw InputError(CellLabel(inputs, "C25", "useful life, years") + " holds " +
                     host::NumberText(life) + "; its whole part must lie between 1 and 31");
  context.nYear = static_cast<int>(whole);

  context.rate_schedule_block = inputs.Read("B16:AG18");

  host::CellValue tech = inputs.ReadCell("C22");
  bool known = false;
  for (const char* name : kTechnologies) known = known || (tech.is_text() && tech.text() == name);
  if (!known)
    throw InputError(CellLabel(inputs, "C22", "technology") + " holds " + host::Describe(tech) +
                     "; expected exactly one of \"Solar PV\", \"Solar PV + Storage\", "
                     "\"Fuel Cell\" or \"Wind\"");
  Technology& t = context.technology;
  t.Tech = tech.text();
  context.CaseDesc = ReadText(inputs, "L5", "case description");
  RequireSafeName(context.CaseDesc, inputs, "L5", "case description");

  auto contains = [&](std::string_view part) { return t.Tech.find(part) != std::string::npos; };
  if (contains("Solar PV")) {
    t.Section_DCkW = ReadNumber(inputs, "C23", "generator size, kW DC");
    t.Tilt = ReadNumber(inputs, "G22", "tilt, degrees");
    t.Azimuth = ReadNumber(inputs, "G23", "azimuth, degrees");
    t.WXFileName = ReadText(inputs, "O5", "weather file name");
    RequireSafeName(*t.WXFileName, inputs, "O5", "weather file name");
    t.DegradRate = ReadNumber(inputs, "C28", "degradation rate, fraction per year");
  }
  if (contains("Storage")) {
    t.AESCapacitykWh = ReadNumber(inputs, "C34", "storage energy capacity, kWh");
    t.AESCapacitykW = ReadNumber(inputs, "C35", "storage inverter size, kW");
    t.AESRte = ReadNumber(inputs, "C36", "storage round-trip efficiency");
    t.AESExport = ReadText(inputs, "C38", "storage export allowed", true);
    t.AESOperMode = ReadText(inputs, "C39", "storage operating mode", true);
  }
  if (contains("Fuel Cell")) {
    t.Section_DCkW = ReadNumber(inputs, "C23", "generator size, kW DC");
    t.DegradRate = ReadNumber(inputs, "C28", "degradation rate, fraction per year");
    t.FuelCellCF = ReadNumber(inputs, "G26", "annual capacity factor");
  }
  if (contains("Wind")) {
    t.UpperHubHeight = ReadNumber(inputs, "G33", "hub height, m");
    t.WXFileName = ReadText(inputs, "O5", "weather file name");
    RequireSafeName(*t.WXFileName, inputs, "O5", "weather file name");
    t.DegradRate = ReadNumber(inputs, "C28", "degradation rate, fraction per year");
    t.Section_DCkW = ReadNumber(inputs, "C23", "generator size, kW DC");
  }
}

}  // namespace corvatel
