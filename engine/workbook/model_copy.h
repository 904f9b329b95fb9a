// The model copy of a run on the program's own engine: the model file as the run left it, its
// formulas computed, saved as a spreadsheet application's "Save As" would save it, so that the
// single case's copy in _Output_Model is written without an office.
//
// Every sheet's cells go into a copy of the model's own file (io/xlsx_copy.h): constants as the
// run wrote them, a formula with its computed result, a constant written over a formula in
// place of the formula. A formula the engine cannot compute (a function it lacks) keeps its
// formula without a result, which Excel and LibreOffice compute when they open the copy.
#ifndef CORVATEL_ENGINE_WORKBOOK_MODEL_COPY_H_
#define CORVATEL_ENGINE_WORKBOOK_MODEL_COPY_H_

#include <filesystem>

#include "engine/workbook/workbook.h"

namespace corvatel::engine {

// Calculates the workbook and writes its copy at `destination`, made from `source`, the file
// it was opened from. Whole or nothing, as WriteXlsxCopy. Throws EngineError for a calculation
// that fails (a circular reference the settings do not iterate) and std::runtime_error naming
// the file, sheet and cell for a copy that cannot be written.
// REQUIRES: the workbook was opened from `source` (Workbook::Open), so that its sheets are the
// file's.
void WriteModelCopy(Workbook& workbook, const std::filesystem::path& source,
                    const std::filesystem::path& destination);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_WORKBOOK_MODEL_COPY_H_
