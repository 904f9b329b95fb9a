#include "reports/charts_workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "io/replace_file.h"
#include "reports/library_messages.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

constexpr int kRowsPerChart = 18;  // a chart's height, in rows of the sheet
constexpr int kGapColumns = 1;     // between the table and its charts

uint8_t ChartType(ChartPlan::Kind kind) {
  switch (kind) {
    case ChartPlan::Kind::kColumn:
      return LXW_CHART_COLUMN;
    case ChartPlan::Kind::kLine:
      return LXW_CHART_LINE;
    case ChartPlan::Kind::kScatter:
      return LXW_CHART_SCATTER;
  }
  return LXW_CHART_COLUMN;
}

// The rows a chart draws, within the table.
std::pair<int, int> Rows(const ChartSheet& sheet, const ChartPlan& chart) {
  int first = std::max(0, chart.first_row);
  int last = chart.rows < 0 ? static_cast<int>(sheet.rows.size()) - 1 : first + chart.rows - 1;
  last = std::min(last, static_cast<int>(sheet.rows.size()) - 1);
  return {first, last};
}

bool HasValue(const ChartSheet& sheet, const ChartPlan& chart) {
  auto [first, last] = Rows(sheet, chart);
  for (int r = first; r <= last; ++r)
    for (int column : chart.value_columns)
      if (column < static_cast<int>(sheet.rows[r].size()) && sheet.rows[r][column] &&
          std::isfinite(*sheet.rows[r][column]))
        return true;
  return false;
}

}  // namespace

int WriteChartsWorkbook(const fs::path& path, const std::vector<ChartSheet>& sheets) {
  int drawn = 0;
  for (const ChartSheet& sheet : sheets)
    for (const ChartPlan& chart : sheet.charts) drawn += HasValue(sheet, chart) ? 1 : 0;
  if (drawn == 0) {
    // One left there by an earlier run must not be taken for this run's.
    std::error_code error;
    if (fs::is_regular_file(path, error)) fs::remove(path, error);
    return 0;
  }

  FileReplacement file(path, "the charts workbook");
  LibraryMessages quiet;
  lxw_workbook* workbook = workbook_new(file.temporary().string().c_str());
  if (!workbook) throw file.Fail("libxlsxwriter could not start the workbook");
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  for (const ChartSheet& sheet : sheets) {
    bool any = false;
    for (const ChartPlan& chart : sheet.charts) any = any || HasValue(sheet, chart);
    if (!any) continue;
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    if (!worksheet) {
      workbook_close(workbook);
      throw file.Fail("the sheet name \"" + sheet.name + "\" is not one a workbook takes");
    }
    worksheet_set_landscape(worksheet);  // printed, the table and its charts side by side
    worksheet_fit_to_pages(worksheet, 1, 0);
    for (size_t c = 0; c < sheet.header.size(); ++c) {
      worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(c), sheet.header[c].c_str(), bold);
      worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::max<double>(10, sheet.header[c].size() + 2), nullptr);
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r)
      for (size_t c = 0; c < sheet.rows[r].size(); ++c)
        if (sheet.rows[r][c] && std::isfinite(*sheet.rows[r][c]))
          worksheet_write_number(worksheet, static_cast<lxw_row_t>(r + 1),
                                 static_cast<lxw_col_t>(c), *sheet.rows[r][c], nullptr);

    int placed = 0;
    const lxw_col_t chart_column = static_cast<lxw_col_t>(sheet.header.size() + kGapColumns);
    for (const ChartPlan& plan : sheet.charts) {
      if (!HasValue(sheet, plan)) continue;
      auto [first, last] = Rows(sheet, plan);
      lxw_chart* chart = workbook_add_chart(workbook, ChartType(plan.kind));
      const char* name = sheet.name.c_str();
      for (int column : plan.value_columns) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, name, first + 1, plan.category_column, last + 1,
                                    plan.category_column);
        chart_series_set_values(series, name, first + 1, column, last + 1, column);
        chart_series_set_name_range(series, name, 0, column);
      }
      chart_title_set_name(chart, plan.title.c_str());
      chart_axis_set_name(chart->x_axis, plan.x_axis.c_str());
      chart_axis_set_name(chart->y_axis, plan.y_axis.c_str());
      chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
      lxw_chart_options options{};
      options.x_scale = 1.4;
      options.y_scale = 1.2;
      worksheet_insert_chart_opt(worksheet, static_cast<lxw_row_t>(placed * kRowsPerChart + 1),
                                 chart_column, chart, &options);
      ++placed;
    }
  }
  errno = 0;
  lxw_error error = workbook_close(workbook);
  int close_error = errno;
  if (error != LXW_NO_ERROR) {
    std::string reason = std::string("libxlsxwriter could not write it: ") + lxw_strerror(error);
    if (close_error != 0) reason += " (" + FileSystemReason(close_error, path.parent_path()) + ")";
    throw file.Fail(reason);
  }
  file.Commit();
  return drawn;
}

}  // namespace corvatel
