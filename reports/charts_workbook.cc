#include "reports/charts_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <stdexcept>

#include "io/replace_file.h"
#include "reports/library_messages.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

constexpr int kRowsPerChart = 18;  // a chart's height, in rows of the sheet
constexpr int kGapColumns = 1;     // between the table and its charts
constexpr double kMinWidth = 8;    // a column's width, in characters
constexpr double kMaxHeaderWidth = 16;  // a longer header is wrapped onto more lines
constexpr double kLineHeight = 15;      // a line of the header, in points
constexpr lxw_color_t kReferenceColor = 0xC00000;  // dark red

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

const std::string* Text(const ChartSheet& sheet, size_t row, size_t column) {
  if (row < sheet.texts.size() && column < sheet.texts[row].size() && !sheet.texts[row][column].empty())
    return &sheet.texts[row][column];
  return nullptr;
}

std::optional<double> NumberAt(const ChartSheet& sheet, size_t row, size_t column) {
  if (column < sheet.rows[row].size() && sheet.rows[row][column] && std::isfinite(*sheet.rows[row][column]))
    return sheet.rows[row][column];
  return std::nullopt;
}

const std::string& FormatOf(const ChartSheet& sheet, size_t column) {
  static const std::string kGeneral;
  return column < sheet.formats.size() ? sheet.formats[column] : kGeneral;
}

// About how many characters `value` takes shown in `format` ("$#,##0.00": "$1,234.50").
double ShownWidth(double value, const std::string& format) {
  if (format.empty()) {
    char buffer[32];
    return std::min(11, std::snprintf(buffer, sizeof buffer, "%.10g", value));  // General: at most 11
  }
  bool percent = format.find('%') != std::string::npos;
  double magnitude = std::fabs(value) * (percent ? 100 : 1);
  int digits = magnitude < 10 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  size_t point = format.find('.');
  int decimals = 0;
  if (point != std::string::npos)
    while (point + 1 + decimals < format.size() && format[point + 1 + decimals] == '0') ++decimals;
  double width = digits + (decimals ? decimals + 1 : 0) + (value < 0 ? 1 : 0);
  if (format.find(',') != std::string::npos) width += (digits - 1) / 3;
  if (format.find('$') != std::string::npos) width += 1;
  return width + (percent ? 1 : 0);
}

std::string LabelText(const ChartSheet& sheet, size_t row, size_t column) {
  if (const std::string* text = Text(sheet, row, column)) return *text;
  if (auto number = NumberAt(sheet, row, column)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", *number);
    return buffer;
  }
  return "";
}

// The table at the sheet's top left: its header wrapped and bold, every column wide enough for
// its values in their formats, the header repeated on every printed page.
// Returns the cells' formats by their codes.
std::map<std::string, lxw_format*> WriteTable(lxw_workbook* workbook, lxw_worksheet* worksheet,
                                              const ChartSheet& sheet) {
  lxw_format* header = workbook_add_format(workbook);
  format_set_bold(header);
  format_set_text_wrap(header);
  format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
  std::map<std::string, lxw_format*> formats;
  for (const std::string& code : sheet.formats)
    if (!code.empty() && !formats.count(code)) {
      lxw_format* format = workbook_add_format(workbook);
      format_set_num_format(format, code.c_str());
      formats[code] = format;
    }

  int header_lines = 1;
  for (size_t c = 0; c < sheet.header.size(); ++c) {
    const std::string& code = FormatOf(sheet, c);
    double width = std::max(kMinWidth, std::min<double>(kMaxHeaderWidth, sheet.header[c].size() + 1));
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      if (const std::string* text = Text(sheet, r, c))
        width = std::max<double>(width, text->size() + 1);
      else if (auto number = NumberAt(sheet, r, c))
        width = std::max(width, ShownWidth(*number, code) + 2);
    }
    header_lines = std::max(header_lines,
                            static_cast<int>(std::ceil(sheet.header[c].size() / (width - 1))));
    const auto column = static_cast<lxw_col_t>(c);
    worksheet_write_string(worksheet, 0, column, sheet.header[c].c_str(), header);
    worksheet_set_column(worksheet, column, column, width, nullptr);
  }
  worksheet_set_row(worksheet, 0, kLineHeight * header_lines, nullptr);
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(r + 1);
    const size_t columns = std::max(sheet.rows[r].size(), r < sheet.texts.size() ? sheet.texts[r].size() : 0);
    for (size_t c = 0; c < columns; ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      if (auto number = NumberAt(sheet, r, c)) {
        auto format = formats.find(FormatOf(sheet, c));
        worksheet_write_number(worksheet, row, column, *number,
                               format == formats.end() ? nullptr : format->second);
      } else if (const std::string* text = Text(sheet, r, c)) {
        worksheet_write_string(worksheet, row, column, text->c_str(), nullptr);
      }
    }
  }
  worksheet_freeze_panes(worksheet, 1, 0);
  worksheet_repeat_rows(worksheet, 0, 0);
  return formats;
}

lxw_chart_series* AddReferenceSeries(lxw_chart* chart, const std::string& name) {
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  chart_series_set_name(series, name.c_str());
  lxw_chart_line line{};
  line.color = kReferenceColor;
  line.width = 1.5;
  line.dash_type = LXW_CHART_LINE_DASH_DASH;
  chart_series_set_line(series, &line);
  chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
  return series;
}

// The lowest and highest of the values in `columns` of the rows drawn, with `level`.
std::pair<double, double> Span(const ChartSheet& sheet, const std::vector<int>& columns,
                               int first, int last, double level) {
  double low = level, high = level;
  for (int r = first; r <= last; ++r)
    for (int c : columns)
      if (auto number = NumberAt(sheet, static_cast<size_t>(r), static_cast<size_t>(c))) {
        low = std::min(low, *number);
        high = std::max(high, *number);
      }
  return {low, high};
}

// The scatter charts' reference lines, each from two points written below the table: a title
// row naming the line, then x and y of its two ends. `next_row` is the sheet row they begin at.
void AddScatterReferenceLine(lxw_chart* chart, lxw_worksheet* worksheet, const char* sheet_name,
                             const ChartSheet& sheet, const ChartPlan& plan,
                             const ReferenceLine& reference, int first, int last,
                             lxw_row_t& next_row, lxw_format* bold,
                             const std::map<std::string, lxw_format*>& formats) {
  auto [low, high] = reference.vertical
                         ? Span(sheet, plan.value_columns, first, last, reference.level)
                         : Span(sheet, {plan.category_column}, first, last, reference.level);
  const lxw_row_t top = next_row;
  worksheet_write_string(worksheet, top, 0, reference.name.c_str(), bold);
  worksheet_write_string(worksheet, top + 1, 0, "x", bold);
  worksheet_write_string(worksheet, top + 1, 1, "y", bold);
  const double ends[2][2] = {{reference.vertical ? reference.level : low, reference.vertical ? low : reference.level},
                             {reference.vertical ? reference.level : high, reference.vertical ? high : reference.level}};
  // In the formats of the coordinates they stand for.
  lxw_format* shown[2] = {nullptr, nullptr};
  const int columns[2] = {plan.category_column, plan.value_columns.empty() ? -1 : plan.value_columns[0]};
  for (int k = 0; k < 2; ++k)
    if (columns[k] >= 0)
      if (auto format = formats.find(FormatOf(sheet, static_cast<size_t>(columns[k])));
          format != formats.end())
        shown[k] = format->second;
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 2; ++k)
      worksheet_write_number(worksheet, top + 2 + e, static_cast<lxw_col_t>(k), ends[e][k], shown[k]);
  lxw_chart_series* series = AddReferenceSeries(chart, reference.name);
  chart_series_set_categories(series, sheet_name, top + 2, 0, top + 3, 0);
  chart_series_set_values(series, sheet_name, top + 2, 1, top + 3, 1);
  next_row = top + 5;
}

void AddReferenceLine(lxw_chart* chart, const char* sheet_name, const ChartPlan& plan,
                      const ReferenceLine& reference, int first, int last) {
  lxw_chart_series* series = AddReferenceSeries(chart, reference.name);
  chart_series_set_categories(series, sheet_name, first + 1, plan.category_column, last + 1,
                              plan.category_column);
  chart_series_set_values(series, sheet_name, first + 1, reference.value_column, last + 1,
                          reference.value_column);
}

}  // namespace

int WriteChartsWorkbook(const fs::path& path, const std::vector<ChartSheet>& sheets,
                        const fs::path& keep_earlier_as) {
  int drawn = 0;
  for (const ChartSheet& sheet : sheets)
    for (const ChartPlan& chart : sheet.charts) drawn += HasValue(sheet, chart) ? 1 : 0;
  if (drawn == 0) {
    // One left there by an earlier run must not be taken for this run's.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return 0;
    if (keep_earlier_as.empty()) {
      fs::remove(path, error);
    } else if (std::string reason = RenameFile(path, keep_earlier_as); !reason.empty()) {
      throw std::runtime_error("cannot keep the earlier charts workbook " + path.string() +
                               " as " + keep_earlier_as.filename().string() + ": " + reason);
    }
    return 0;
  }

  FileReplacement file(path, "the charts workbook");
  if (!keep_earlier_as.empty()) file.KeepEarlierAs(keep_earlier_as);
  LibraryMessages quiet;
  lxw_workbook* workbook = workbook_new(file.temporary().string().c_str());
  if (!workbook) throw file.Fail("libxlsxwriter could not start the workbook");
  // The labels' texts, kept until the workbook is written.
  std::list<std::vector<std::string>> label_texts;
  std::list<std::vector<lxw_chart_data_label>> labels;
  std::list<std::vector<lxw_chart_data_label*>> label_lists;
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
    const std::map<std::string, lxw_format*> formats = WriteTable(workbook, worksheet, sheet);
    lxw_row_t below_table = static_cast<lxw_row_t>(sheet.rows.size() + 2);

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
        if (plan.label_column >= 0) {
          auto& texts = label_texts.emplace_back();
          for (int r = first; r <= last; ++r)
            texts.push_back(LabelText(sheet, static_cast<size_t>(r), static_cast<size_t>(plan.label_column)));
          auto& points = labels.emplace_back(texts.size());
          auto& list = label_lists.emplace_back();
          for (size_t p = 0; p < texts.size(); ++p) {
            points[p].value = texts[p].data();
            list.push_back(&points[p]);
          }
          list.push_back(nullptr);
          chart_series_set_labels_custom(series, list.data());
        }
      }
      for (const ReferenceLine& reference : plan.reference_lines)
        if (plan.kind == ChartPlan::Kind::kScatter)
          AddScatterReferenceLine(chart, worksheet, name, sheet, plan, reference, first, last,
                                  below_table, bold, formats);
        else
          AddReferenceLine(chart, name, plan, reference, first, last);
      chart_title_set_name(chart, plan.title.c_str());
      chart_axis_set_name(chart->x_axis, plan.x_axis.c_str());
      chart_axis_set_name(chart->y_axis, plan.y_axis.c_str());
      // The axes in the formats of the table's columns they measure, as the table shows them.
      if (!plan.value_columns.empty() && !FormatOf(sheet, plan.value_columns[0]).empty())
        chart_axis_set_num_format(chart->y_axis, FormatOf(sheet, plan.value_columns[0]).c_str());
      if (plan.kind == ChartPlan::Kind::kScatter && !FormatOf(sheet, plan.category_column).empty())
        chart_axis_set_num_format(chart->x_axis, FormatOf(sheet, plan.category_column).c_str());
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
