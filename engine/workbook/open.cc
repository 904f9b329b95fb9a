// Loading a workbook from its xlsx/xlsm file through the xlsx reader.
#include <cctype>

#include "engine/rules/date_serial.h"
#include "engine/workbook/impl.h"
#include "io/xlsx_reader.h"

namespace corvatel::engine {

namespace {

// Names may be defined through names that come later in the file: each pass defines those
// whose names are known, until a pass defines none. What is left names a name the file does not
// define, which is #NAME? where a formula reads it, as Excel computes it, or names that are
// defined through each other, which are refused where a formula reads them.
void DefineNames(Workbook& workbook, const std::vector<XlsxDefinedName>& names) {
  std::vector<const XlsxDefinedName*> pending;
  for (const XlsxDefinedName& name : names) pending.push_back(&name);
  auto define = [&](const XlsxDefinedName& name) {
    int sheet = name.local_to.empty() ? -1 : workbook.SheetIndex(name.local_to);
    workbook.DefineName(name.name, name.formula, sheet);
  };
  workbook.SetUnknownNames(true);
  while (!pending.empty()) {
    std::vector<const XlsxDefinedName*> later;
    for (const XlsxDefinedName* name : pending) {
      try {
        define(*name);
      } catch (const EngineError&) {
        later.push_back(name);
      }
    }
    if (later.size() == pending.size()) break;
    pending = std::move(later);
  }
  std::vector<std::string> circular;
  for (const XlsxDefinedName* name : pending) circular.push_back(name->name);
  workbook.SetUnknownNames(false, circular);
  for (const XlsxDefinedName* name : pending) define(*name);
  workbook.SetUnknownNames(false);
}

// Every cell's number format but General's, which leaves numbers whole: the formats of formula
// cells round their results, those of the others the numbers a run writes there.
void ReadNumberFormats(Workbook& workbook, const XlsxWorkbook& xlsx,
                       const std::vector<std::string>& names) {
  const std::vector<XlsxNumberFormat> formats = xlsx.CellFormats();
  std::vector<bool> general(formats.size());
  for (size_t i = 0; i < formats.size(); ++i) {
    std::string code = formats[i].code;
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    general[i] = code == "general";
  }
  for (int sheet = 0; sheet < static_cast<int>(names.size()); ++sheet)
    xlsx.ReadCellStyles(names[sheet], [&](int row, int column, int style) {
      if (!general[style]) workbook.SetNumberFormat(sheet, row, column, formats[style].code);
    });
}

}  // namespace

std::unique_ptr<Workbook> Workbook::Open(const std::filesystem::path& file) {
  return Open(file, nullptr);
}

std::unique_ptr<Workbook> Workbook::Open(const std::filesystem::path& file,
                                         const FormulaCells& formulas) {
  auto workbook = std::make_unique<Workbook>();
  Impl& impl = *workbook->impl_;
  impl.file = file.string();
  try {
    XlsxWorkbook xlsx(file);
    XlsxCalcSettings calc = xlsx.CalcSettings();
    CalcSettings settings;
    settings.iterate = calc.iterate;
    settings.iterate_count = calc.iterate_count;
    settings.iterate_delta = calc.iterate_delta;
    settings.date_system = calc.date1904 ? DateSystem::k1904 : DateSystem::k1900;
    settings.precision_as_displayed = !calc.full_precision;
    workbook->SetCalcSettings(settings);
    std::vector<std::string> names = xlsx.SheetNames();
    for (const std::string& name : names) workbook->AddSheet(name);
    for (int sheet = 0; sheet < static_cast<int>(names.size()); ++sheet) {
      SheetCells& cells = impl.sheets[sheet];
      xlsx.ReadConstants(names[sheet], [&](const XlsxConstantCell& cell) {
        Slot& slot = cells.At(cell.row, cell.column);
        slot.value = cell.value;
        slot.rich_value = cell.rich_value;
      });
      XlsxHiddenRows hidden = xlsx.HiddenRows(names[sheet]);
      workbook->SetHiddenRows(sheet, std::move(hidden.rows), std::move(hidden.filters));
      // Before the names and formulas, whose structured references are bound to them.
      for (XlsxTable& table : xlsx.Tables(names[sheet])) {
        workbook->AddTable(sheet, table.display_name, table.range, std::move(table.columns),
                           table.header_rows, table.totals_rows);
      }
    }
    if (settings.precision_as_displayed) ReadNumberFormats(*workbook, xlsx, names);
    // The other workbooks formulas number [1], [2], ..., for the refusal of a link to name its
    // workbook.
    for (const XlsxExternalLink& link : xlsx.ExternalLinks())
      impl.store.AddExternalLink(link.target);
    DefineNames(*workbook, xlsx.DefinedNames());
    for (int sheet = 0; sheet < static_cast<int>(names.size()); ++sheet) {
      auto add = [&](const XlsxFormulaCell& cell) {
        if (cell.array_range) {
          workbook->SetArrayFormula(sheet, *cell.array_range, cell.formula, cell.saved,
                                    cell.dynamic_array);
          return;
        }
        if (cell.shared_from.empty()) {
          workbook->SetFormula(sheet, cell.row, cell.column, cell.formula, cell.saved);
          return;
        }
        cells::RangeAddress origin = cells::RangeAddress::Parse(cell.shared_from);
        workbook->SetSharedFormula(sheet, cell.row, cell.column, cell.formula, origin.first_row,
                                   origin.first_column, cell.saved);
      };
      if (formulas)
        formulas(sheet, add);
      else
        xlsx.ReadFormulas(names[sheet], add);
    }
  } catch (const EngineError&) {
    throw;
  } catch (const std::exception& e) {
    throw EngineError(impl.file + ": the workbook cannot be read: " + e.what());
  }
  return workbook;
}

}  // namespace corvatel::engine
