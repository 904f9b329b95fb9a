#include "host/libreoffice/office_formulas.h"

#include "host/libreoffice/office_errors.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/Date.hpp>
#include <map>

#include "host/libreoffice/uno_model.h"

namespace corvatel::host {
namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

Reference<css::sheet::XSpreadsheet> SheetNamed(Workbook& workbook, const std::string& name) {
  Reference<css::container::XNameAccess> sheets(
      Reference<css::sheet::XSpreadsheetDocument>(UnoModelOf(workbook), UNO_QUERY_THROW)
          ->getSheets(),
      UNO_QUERY_THROW);
  if (!sheets->hasByName(Uno(name))) throw HostError("the workbook has no sheet \"" + name + "\"");
  return Reference<css::sheet::XSpreadsheet>(sheets->getByName(Uno(name)), UNO_QUERY_THROW);
}

Reference<css::table::XCellRange> Cells(const Reference<css::sheet::XSpreadsheet>& sheet,
                                        const cells::RangeAddress& range) {
  return sheet->getCellRangeByPosition(range.first_column - 1, range.first_row - 1,
                                       range.last_column - 1, range.last_row - 1);
}

}  // namespace

std::vector<std::string> SheetNames(Workbook& workbook) {
  return Guard("reading the sheet names", [&] {
    std::vector<std::string> names;
    for (const rtl::OUString& name :
         Reference<css::sheet::XSpreadsheetDocument>(UnoModelOf(workbook), UNO_QUERY_THROW)
             ->getSheets()
             ->getElementNames())
      names.push_back(Utf8(name));
    return names;
  });
}

std::vector<OfficeResult> FormulaResults(Workbook& workbook, const std::string& sheet_name,
                                         const std::vector<std::pair<int, int>>& cells) {
  std::vector<OfficeResult> results(cells.size());
  if (cells.empty()) return results;
  return Guard("reading the formula results of " + sheet_name, [&] {
    Reference<css::sheet::XSpreadsheet> sheet = SheetNamed(workbook, sheet_name);
    // The values in bands of rows over the columns the cells span, then the error cells by
    // the office's own query (their values read as nothing).
    int first_column = cells[0].second, last_column = cells[0].second;
    int first_row = cells[0].first, last_row = cells[0].first;
    for (const auto& [row, column] : cells) {
      first_column = std::min(first_column, column);
      last_column = std::max(last_column, column);
      first_row = std::min(first_row, row);
      last_row = std::max(last_row, row);
    }
    std::map<std::pair<int, int>, size_t> index;
    for (size_t i = 0; i < cells.size(); ++i) index[cells[i]] = i;
    const int band = std::max(1, 200000 / (last_column - first_column + 1));
    for (int top = first_row; top <= last_row; top += band) {
      int bottom = std::min(last_row, top + band - 1);
      auto begin = index.lower_bound({top, 0});
      auto end = index.lower_bound({bottom + 1, 0});
      if (begin == end) continue;
      Sequence<Sequence<Any>> data =
          Reference<css::sheet::XCellRangeData>(
              Cells(sheet, cells::RangeAddress::FromCorners(top, first_column, bottom, last_column)),
              UNO_QUERY_THROW)
              ->getDataArray();
      for (auto it = begin; it != end; ++it) {
        const Any& value = data[it->first.first - top][it->first.second - first_column];
        OfficeResult& result = results[it->second];
        double number = 0;
        rtl::OUString text;
        if (value >>= number) {
          result.kind = OfficeResult::Kind::kNumber;
          result.number = number;
        } else if (value >>= text) {
          result.kind = OfficeResult::Kind::kText;
          result.text = Utf8(text);
        }
      }
    }
    Reference<css::sheet::XCellRangesQuery> query(sheet, UNO_QUERY_THROW);
    Reference<css::sheet::XSheetCellRanges> errors =
        query->queryFormulaCells(css::sheet::FormulaResult::ERROR);
    for (const css::table::CellRangeAddress& address : errors->getRangeAddresses())
      for (int row = address.StartRow + 1; row <= address.EndRow + 1; ++row)
        for (int column = address.StartColumn + 1; column <= address.EndColumn + 1; ++column) {
          auto it = index.find({row, column});
          if (it == index.end()) continue;
          Reference<css::table::XCell> cell = sheet->getCellByPosition(column - 1, row - 1);
          OfficeResult& result = results[it->second];
          result.kind = OfficeResult::Kind::kError;
          result.text = Utf8(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
          if (result.text.empty()) result.text = OfficeErrorText(cell->getError());
        }
    return results;
  });
}

std::vector<cells::RangeAddress> FormulaErrorRanges(Workbook& workbook, const std::string& sheet_name) {
  return Guard("looking for the error cells of " + sheet_name, [&] {
    Reference<css::sheet::XCellRangesQuery> query(SheetNamed(workbook, sheet_name),
                                                  UNO_QUERY_THROW);
    std::vector<cells::RangeAddress> ranges;
    for (const css::table::CellRangeAddress& address :
         query->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddresses())
      ranges.push_back(cells::RangeAddress::FromCorners(address.StartRow + 1, address.StartColumn + 1,
                                                 address.EndRow + 1, address.EndColumn + 1));
    return ranges;
  });
}

OfficeCalcSettings CalcSettingsOf(Workbook& workbook) {
  return Guard("reading the calculation settings", [&] {
    Reference<css::beans::XPropertySet> document(UnoModelOf(workbook), UNO_QUERY_THROW);
    OfficeCalcSettings settings;
    document->getPropertyValue("IsIterationEnabled") >>= settings.iterate;
    sal_Int16 count = 0;
    document->getPropertyValue("IterationCount") >>= count;
    settings.iterate_count = count;
    document->getPropertyValue("IterationEpsilon") >>= settings.iterate_delta;
    document->getPropertyValue("CalcAsShown") >>= settings.precision_as_shown;
    css::util::Date null_date;
    document->getPropertyValue("NullDate") >>= null_date;
    settings.date1904 = null_date.Year == 1904;
    return settings;
  });
}

void SetCalcSettings(Workbook& workbook, const OfficeCalcSettings& settings) {
  Guard("setting the calculation settings", [&] {
    Reference<css::beans::XPropertySet> document(UnoModelOf(workbook), UNO_QUERY_THROW);
    document->setPropertyValue("IsIterationEnabled", Any(settings.iterate));
    document->setPropertyValue(
        "IterationCount",
        Any(static_cast<sal_Int16>(std::clamp(settings.iterate_count, 1, 32767))));
    document->setPropertyValue("IterationEpsilon", Any(settings.iterate_delta));
    document->setPropertyValue("CalcAsShown", Any(settings.precision_as_shown));
    css::util::Date null_date =
        settings.date1904 ? css::util::Date(1, 1, 1904) : css::util::Date(30, 12, 1899);
    document->setPropertyValue("NullDate", Any(null_date));
  });
}

}  // namespace corvatel::host
