// Building the whole model workbook in an office: the nine sheets, their content and the
// macro module.
#ifndef CORVATEL_MODEL_MODEL_H_
#define CORVATEL_MODEL_MODEL_H_

#include <memory>

#include "host/libreoffice/uno_host.h"
#include "model/sheets.h"

namespace corvatel::model {

// A new, unsaved workbook with the model's content; save it with SaveAs.
std::unique_ptr<host::Workbook> BuildModel(host::LibreOfficeHost& host, const ModelOptions& options);

}  // namespace corvatel::model

#endif  // CORVATEL_MODEL_MODEL_H_
