// A reference written as text, as INDIRECT reads it: in A1 style ("B2", "$B$2:C9", "A:C",
// "3:7", "'Rate table'!A1") or R1C1 style ("R2C3", "R[-1]C", "R1C1:R4C2", "R3", "C[2]"), with
// relative R1C1 coordinates taken from the formula's cell; or the name of a defined name.
//
// A text that is none of these is invalid (INDIRECT's #REF!). A text that may be a reference
// the engine does not read (another workbook's, one across sheets, a table's, a union or an
// intersection) is refused rather than called invalid.
#ifndef CORVATEL_ENGINE_FORMULA_REFERENCE_TEXT_H_
#define CORVATEL_ENGINE_FORMULA_REFERENCE_TEXT_H_

#include <string>
#include <string_view>

#include "cells/range_address.h"

namespace corvatel::engine {

struct ReferenceText {
  enum class Kind { kRange, kName, kInvalid, kRefused };
  Kind kind = Kind::kInvalid;
  std::string sheet;          // as written, quotes removed; empty for the formula's own sheet
  cells::RangeAddress range;  // kRange
  std::string name;           // kName
  std::string refusal;        // kRefused: what the text is
};

// `a1`: A1 style, else R1C1 style. `row`, `column`: the formula's cell.
ReferenceText ReadReferenceText(std::string_view text, bool a1, int row, int column);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_REFERENCE_TEXT_H_
