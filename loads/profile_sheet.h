// Writing hourly frames into the model's profile sheet "HourlyProfile": the header in row 5,
// hour k of the calendar in row 6 + k, columns A to I. Each write is one block.
#ifndef CORVATEL_LOADS_PROFILE_SHEET_H_
#define CORVATEL_LOADS_PROFILE_SHEET_H_

#include "host/cell_value.h"
#include "host/model_workbook.h"

namespace corvatel {

// Takes the size of a new Pre frame block as the size of every profile write that follows:
// `nRow` its hour rows, `nHeader` its columns.
void SetProfileSize(int& nRow, int& nHeader, const host::Block& pre_frame);

// Writes `Data` (header row plus nRow hour rows, nHeader columns) from A5 of `wksLoad`.
// REQUIRES: the block has exactly that shape (checked: throws std::invalid_argument).
void InputLoad(host::Sheet& wksLoad, int nRow, int nHeader, const host::Block& Data);

// Writes `Data` ("Storage_kWh" then nRow values, one column) into column I from row 5,
// leaving columns A to H alone. REQUIRES: that shape (checked).
void InputStorage(host::Sheet& wksLoad, int nRow, const host::Block& Data);

}  // namespace corvatel

#endif  // CORVATEL_LOADS_PROFILE_SHEET_H_
