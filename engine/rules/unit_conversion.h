// Excel's CONVERT: a number from one unit of measurement to another of the same group (weight
// and mass, distance, time, pressure, force, energy, power, magnetism, temperature, volume,
// area, information, speed), by the unit names of Microsoft's table, which are case-sensitive.
// An unknown unit, or two of different groups, gives #N/A.
//
// A metric prefix (Y, Z, E, P, T, G, M, k, h, da or e, d, c, m, u, n, p, f, a, z, y) may
// precede the units Excel takes them on (g, m, Pa, J, W, l, ...; not mi, ft, psi, BTU, HP, nor
// the temperatures but K); a binary prefix (Yi, Zi, Ei, Pi, Ti, Gi, Mi, ki) the units of
// information. On a squared or cubed unit the prefix is squared or cubed ("Mm2" is 1E12 m2), on
// a unit of speed it is not ("Mm/h" is a million metres an hour). A unit's own name is read
// before a prefixed one: "e" is the erg, "Me" a million ergs.
//
// The factors are Excel's own, which for a few units keep older values of the physical
// constants: an electron volt is 1.602176487E-19 J, an atomic mass unit 1.660538782E-24 g.
#ifndef CORVATEL_ENGINE_RULES_UNIT_CONVERSION_H_
#define CORVATEL_ENGINE_RULES_UNIT_CONVERSION_H_

#include <optional>
#include <string_view>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// https://support.microsoft.com/en-us/excel/convert-function
// nullopt where Excel's result is not known: a prefix on a unit of time other than the second,
// which the page's table does not settle and no saved result shows.
std::optional<NumberOrError> Convert(double number, std::string_view from_unit,
                                     std::string_view to_unit);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_UNIT_CONVERSION_H_
