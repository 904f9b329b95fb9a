#include "tests/fuzz/engine_reads.h"

#include <exception>
#include <functional>

namespace corvatel::fuzz {
namespace {

// The sum keeps the compiler from dropping what the calls return.
volatile size_t touched = 0;
void Touch(size_t n) { touched = touched + n; }

void Try(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception&) {
  }
}

}  // namespace

void ReadSheetForTheEngine(const XlsxWorkbook& book, const std::string& sheet) {
  Try([&] {
    book.ReadConstants(sheet, [](const XlsxConstantCell& cell) { Touch(static_cast<size_t>(cell.value.kind())); });
  });
  Try([&] {
    book.ReadFormulas(sheet, [](const XlsxFormulaCell& cell) {
      Touch(cell.formula.size() + cell.shared_from.size() + (cell.array_range ? cell.array_range->last_row : 0));
    });
  });
  Try([&] { Touch(book.HiddenRows(sheet).rows.size()); });
  Try([&] {
    for (const XlsxTable& table : book.Tables(sheet)) Touch(table.columns.size());
  });
}

void ReadWorkbookForTheEngine(const XlsxWorkbook& book) {
  Try([&] {
    for (const XlsxDefinedName& name : book.DefinedNames()) Touch(name.local_to.size());
  });
  Try([&] { Touch(book.HasMacros()); });
  Try([&] {
    for (const XlsxExternalLink& link : book.ExternalLinks()) Touch(link.target.size());
  });
}

}  // namespace corvatel::fuzz
