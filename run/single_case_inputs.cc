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
void RequireSafeName(const std::string& name, const host::Sheet& sheet, const ModelCell& cell,
                     const char* name_what = nullptr) {
  try {
    RequireSafeFileName(name, name_what ? name_what : cell.holds);
  } catch (const std::invalid_argument& e) {
    throw InputError(CellLabel(sheet, cell) + ": " + e.what());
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
  using namespace model_cells;
  host::Sheet& inputs = *context.wksInputs;
  context.Utility = ReadText(inputs, kUtility);
  context.UtilityArea = ReadText(inputs, kUtilityArea);
  context.CZ = ClimateZone(context.UtilityArea);
  // Both name the avoided-cost file.
  RequireSafeName(context.Utility, inputs, kUtility);
  RequireSafeName(context.CZ, inputs, kUtilityArea,
                  "the climate zone (its last two characters)");
  context.LoadID = ReadText(inputs, kLoadId);

  double life = ReadNumber(inputs, kUsefulLife);
  double whole = std::trunc(life);
  if (!(whole >= 1 && whole <= 31))
    throw InputError(CellLabel(inputs, kUsefulLife) + " holds " +
                     cells::NumberText(life) + "; its whole part must lie between 1 and 31");
  context.nYear = static_cast<int>(whole);

  context.rate_schedule_block = inputs.Read(kRateSchedules.cells);

  cells::Value tech = inputs.ReadCell(kTechnology.cells);
  bool known = false;
  for (const char* name : kTechnologies) known = known || (tech.is_text() && tech.text() == name);
  if (!known)
    throw InputError(CellLabel(inputs, kTechnology) + " holds " + host::Describe(tech) +
                     "; expected exactly one of \"Solar PV\", \"Solar PV + Storage\", "
                     "\"Fuel Cell\" or \"Wind\"");
  Technology& t = context.technology;
  t.Tech = tech.text();
  context.CaseDesc = ReadText(inputs, kCaseDescription);
  RequireSafeName(context.CaseDesc, inputs, kCaseDescription);

  auto contains = [&](std::string_view part) { return t.Tech.find(part) != std::string::npos; };
  if (contains("Solar PV")) {
    t.Section_DCkW = ReadNumber(inputs, kGeneratorSize);
    t.Tilt = ReadNumber(inputs, kTilt);
    t.Azimuth = ReadNumber(inputs, kAzimuth);
    t.WXFileName = ReadText(inputs, kWeatherFile);
    RequireSafeName(*t.WXFileName, inputs, kWeatherFile);
    t.DegradRate = ReadNumber(inputs, kDegradation);
  }
  if (contains("Storage")) {
    t.AESCapacitykWh = ReadNumber(inputs, kStorageKwh);
    t.AESCapacitykW = ReadNumber(inputs, kStorageKw);
    t.AESRte = ReadNumber(inputs, kStorageRte);
    t.AESExport = ReadText(inputs, kStorageExport, true);
    t.AESOperMode = ReadText(inputs, kStorageMode, true);
  }
  if (contains("Fuel Cell")) {
    t.Section_DCkW = ReadNumber(inputs, kGeneratorSize);
    t.DegradRate = ReadNumber(inputs, kDegradation);
    t.FuelCellCF = ReadNumber(inputs, kCapacityFactor);
  }
  if (contains("Wind")) {
    t.UpperHubHeight = ReadNumber(inputs, kHubHeight);
    t.WXFileName = ReadText(inputs, kWeatherFile);
    RequireSafeName(*t.WXFileName, inputs, kWeatherFile);
    t.DegradRate = ReadNumber(inputs, kDegradation);
    t.Section_DCkW = ReadNumber(inputs, kGeneratorSize);
  }
}

}  // namespace corvatel
