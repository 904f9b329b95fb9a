#include "reports/report_workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "cells/range_address.h"
#include "io/replace_file.h"
#include "io/safe_name.h"
#include "reports/library_messages.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// The reports' number formats, by the names their layouts give them.
constexpr const char* format_values = "0.00";
constexpr const char* format_intergers = "0";
constexpr const char* format_dollars = "$#,##0.00";
// In the batch workbook a negative amount shows in parentheses, ($5.25), and a positive one
// leaves room for the parenthesis so that the digits line up.
constexpr const char* format_dollars_batch = "$#,##0.00_);($#,##0.00)";
constexpr const char* kDefaultFormat = nullptr;

// One setting of a run of columns. The rules of a layout apply in order, a later rule
// replacing an earlier one on the columns they share.
struct ColumnRule {
  const char* columns;        // "A:A", "D:H"
  double width_chars;         // in the spreadsheet's column-width units
  const char* number_format;  // of the record cells; kDefaultFormat for none
};

const ColumnRule kBillLayout[] = {
    {"A:A", 10, format_intergers}, {"B:B", 34, format_values},  {"C:C", 10, format_intergers},
    {"D:H", 15, format_values},    {"I:O", 15, format_dollars}, {"N:N", 26, format_dollars},
};

const ColumnRule kCostOfServiceLayout[] = {
    {"A:A", 15, kDefaultFormat}, {"B:B", 12, kDefaultFormat}, {"C:C", 13, kDefaultFormat},
    {"D:D", 17, format_values},  {"E:P", 15, format_dollars},
};

// Columns by the batch result fields they hold, numbered from 1 ("RunID") to 55
// ("Capacity_Factor").
const ColumnRule kBatchLayout[] = {
    {"A:H", 10, format_values},           // 1-8: RunID, IRR, MIRR and the benefit-cost ratios
    {"I:I", 19, format_values},           // 9: User Defined Ratio
    {"J:J", 10, format_dollars_batch},    // 10: LCOE
    {"K:K", 14, format_dollars_batch},    // 11: LCOE - PreTax
    {"L:O", 18, format_dollars_batch},    // 12-15: year-1 cost of service and total bills
    {"P:AA", 16, format_dollars_batch},   // 16-27: benefits and costs of the six tests
    {"AB:AC", 21, format_dollars_batch},  // 28-29: year-1 avoided costs and bill savings
    {"AD:AD", 20, format_values},         // 30: Yr1_EnergyProduction
    {"AE:AF", 21, format_dollars_batch},  // 31-32: year-1 electric bill savings, avoided costs
    {"AG:AR", 22, format_dollars_batch},  // 33-44: annualized benefits and costs
    {"AS:AX", 20, format_values},         // 45-50: annualized kWh of the six tests
    {"AY:AY", 8, format_values},          // 51: COE
    {"AZ:BA", 29, format_dollars_batch},  // 52-53: savings and avoided costs per energy
    {"BB:BC", 15, format_values},         // 54-55: Payback_Average, Capacity_Factor
};

// Excel's limit on the length of a cell's text, in characters.
constexpr size_t kMaxTextChars = 32767;

struct ColumnStyle {
  double width_chars;
  const char* number_format;
};

bool SameFormat(const char* a, const char* b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool SameStyle(const std::optional<ColumnStyle>& a, const std::optional<ColumnStyle>& b) {
  if (!a || !b) return !a && !b;
  return a->width_chars == b->width_chars && SameFormat(a->number_format, b->number_format);
}

// What the rules leave each column with, from A to the last column they name. libxlsxwriter
// writes every setting as it is given, and overlapping column ranges make Excel repair the
// file, so the layout is flattened here and written as runs that do not overlap.
std::vector<std::optional<ColumnStyle>> ResolveLayout(std::span<const ColumnRule> rules) {
  std::vector<std::optional<ColumnStyle>> styles;
  for (const ColumnRule& rule : rules) {
    size_t first = lxw_name_to_col(rule.columns), last = lxw_name_to_col_2(rule.columns);
    if (styles.size() <= last) styles.resize(last + 1);
    for (size_t column = first; column <= last; ++column)
      styles[column] = ColumnStyle{rule.width_chars, rule.number_format};
  }
  return styles;
}

std::string CellName(size_t row, size_t column) {
  return cells::ColumnLetters(static_cast<int>(column) + 1) + std::to_string(row + 1);
}

size_t Utf8Chars(const std::string& text) {
  size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars;
}

std::string ReportName(const std::string& CaseDesc, const char* kind, const std::string& TimeOut) {
  RequireSafeFileName(CaseDesc, "the case description");
  RequireSafeFileName(TimeOut, "the date stamp");
  return CaseDesc + kind + TimeOut + ".xlsx";
}

}  // namespace

ReportTable toDF(const host::Block& captured) {
  ReportTable table;
  if (captured.empty()) return table;
  table.columns = captured.front();
  table.records.assign(captured.begin() + 1, captured.end());
  return table;
}

ReportWorkbook::ReportWorkbook(std::filesystem::path path)
    : path_(std::move(path)), file_(path_, "the report") {
  // The narrow form of the path: on Windows the program's code page is UTF-8 (its manifest).
  LibraryMessages quiet;
  workbook_ = workbook_new(file_.temporary().string().c_str());
  if (!workbook_) throw file_.Fail("out of memory");
  header_format_ = workbook_add_format(workbook_);
  format_set_bold(header_format_);
}

ReportWorkbook::~ReportWorkbook() {
  if (workbook_) lxw_workbook_free(workbook_);
}

void ReportWorkbook::OutSheet(const ReportTable& table, const std::string& sheet) {
  AddSheet(table, sheet, Report::kBill);
}

void ReportWorkbook::OutSheet2(const ReportTable& table, const std::string& sheet) {
  AddSheet(table, sheet, Report::kCostOfService);
}

void ReportWorkbook::OutSheet3(const ReportTable& table, const std::string& sheet) {
  AddSheet(table, sheet, Report::kBatch);
}

void ReportWorkbook::OutPlainSheet(const ReportTable& table, const std::string& sheet) {
  AddSheet(table, sheet, Report::kPlain);
}

lxw_format* ReportWorkbook::NumberFormat(const char* format) {
  if (!format) return nullptr;
  auto [it, added] = number_formats_.try_emplace(format, nullptr);
  if (added) {
    it->second = workbook_add_format(workbook_);
    format_set_num_format(it->second, format);
  }
  return it->second;
}

void ReportWorkbook::AddSheet(const ReportTable& table, const std::string& sheet, Report report) {
  if (!workbook_)
    throw std::logic_error("the report " + path_.string() + " is saved; sheet \"" + sheet +
                           "\" comes too late");
  auto refuse = [&](const std::string& reason) {
    return std::runtime_error("cannot write the sheet \"" + sheet + "\" of the report " +
                              path_.string() + ": " + reason);
  };

  // The whole table is checked before the sheet is added, so a refused table leaves the
  // workbook as it was.
  if (table.records.size() >= static_cast<size_t>(cells::kMaxRows))
    throw refuse("the table has " + std::to_string(table.records.size()) +
                 " records; a sheet holds at most " + std::to_string(cells::kMaxRows - 1) +
                 " below its header row");
  for (size_t row = 0; row <= table.records.size(); ++row) {
    const std::vector<cells::Value>& values = row == 0 ? table.columns : table.records[row - 1];
    if (values.size() > static_cast<size_t>(cells::kMaxColumns))
      throw refuse("row " + std::to_string(row + 1) + " has " + std::to_string(values.size()) +
                   " values; a sheet holds at most " + std::to_string(cells::kMaxColumns) +
                   " columns");
    for (size_t column = 0; column < values.size(); ++column) {
      const cells::Value& value = values[column];
      if (value.is_number() && !std::isfinite(value.number()))
        throw refuse("cell " + CellName(row, column) + " would hold " + host::Describe(value) +
                     "; a report holds only finite numbers");
      if (value.is_text() && Utf8Chars(value.text()) > kMaxTextChars)
        throw refuse("cell " + CellName(row, column) + " would hold a text of " +
                     std::to_string(Utf8Chars(value.text())) +
                     " characters; a cell holds at most " + std::to_string(kMaxTextChars));
    }
  }
  if (lxw_error error = workbook_validate_sheet_name(workbook_, sheet.c_str()))
    throw std::invalid_argument("the sheet name \"" + sheet + "\" cannot be used in the report " +
                                path_.string() + ": " + lxw_strerror(error));

  LibraryMessages quiet;
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook_, sheet.c_str());
  if (!worksheet) throw refuse("out of memory");
  std::span<const ColumnRule> rules = kBatchLayout;
  if (report == Report::kBill) rules = kBillLayout;
  if (report == Report::kCostOfService) rules = kCostOfServiceLayout;
  if (report == Report::kPlain) rules = {};
  std::vector<std::optional<ColumnStyle>> layout = ResolveLayout(rules);
  auto check = [&](lxw_error error, const std::string& where) {
    if (error == LXW_NO_ERROR) return;
    broken_ = true;
    throw refuse(where + ": " + lxw_strerror(error));
  };

  // An empty value, and an empty text, is an empty cell: nothing is written for it.
  auto write_row = [&](size_t row, const std::vector<cells::Value>& values, bool header) {
    for (size_t column = 0; column < values.size(); ++column) {
      const cells::Value& value = values[column];
      lxw_format* format = header_format_;
      if (!header)
        format = column < layout.size() && layout[column]
                     ? NumberFormat(layout[column]->number_format)
                     : nullptr;
      lxw_row_t r = static_cast<lxw_row_t>(row);
      lxw_col_t c = static_cast<lxw_col_t>(column);
      if (value.is_number())
        check(worksheet_write_number(worksheet, r, c, value.number(), format),
              "cell " + CellName(row, column));
      else if (value.is_text() && !value.text().empty())
        check(worksheet_write_string(worksheet, r, c, value.text().c_str(), format),
              "cell " + CellName(row, column));
    }
  };
  write_row(0, table.columns, true);
  for (size_t r = 0; r < table.records.size(); ++r) write_row(r + 1, table.records[r], false);

  for (size_t first = 0; first < layout.size();) {
    size_t last = first;
    while (last + 1 < layout.size() && SameStyle(layout[last + 1], layout[first])) ++last;
    if (layout[first])
      check(worksheet_set_column(worksheet, static_cast<lxw_col_t>(first),
                                 static_cast<lxw_col_t>(last), layout[first]->width_chars,
                                 NumberFormat(layout[first]->number_format)),
            "columns " + cells::ColumnLetters(static_cast<int>(first) + 1) + ":" +
                cells::ColumnLetters(static_cast<int>(last) + 1));
    first = last + 1;
  }
}

void ReportWorkbook::Save() {
  if (!workbook_)
    throw std::logic_error("Save() was called already for the report " + path_.string());
  if (broken_) {
    lxw_workbook_free(workbook_);
    workbook_ = nullptr;
    throw file_.Fail("one of its sheets could not be written whole");
  }

  // workbook_close frees the workbook whatever happens. Its errors name the zip step that
  // failed; the system's reason (a full disk, say) is left in errno.
  lxw_error error;
  int close_error;
  {
    LibraryMessages quiet;
    errno = 0;
    error = workbook_close(workbook_);
    close_error = errno;
  }
  workbook_ = nullptr;
  if (error != LXW_NO_ERROR) {
    std::string reason = lxw_strerror(error);
    if (close_error != 0) reason += " (" + FileSystemReason(close_error, path_.parent_path()) + ")";
    throw file_.Fail(reason);
  }
  file_.Commit();
}

std::string BillReportName(const std::string& CaseDesc, const std::string& TimeOut) {
  return ReportName(CaseDesc, "_Brevant_output_", TimeOut);
}

std::string CosReportName(const std::string& CaseDesc, const std::string& TimeOut) {
  return ReportName(CaseDesc, "_CoS_output_", TimeOut);
}

std::string BatchReportName(const std::string& TimeOut) {
  RequireSafeFileName(TimeOut, "the date stamp");
  return "Batch_output_" + TimeOut + ".xlsx";
}

}  // namespace corvatel
