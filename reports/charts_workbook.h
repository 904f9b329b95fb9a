// The charts workbooks: beside the reports, a workbook whose sheets each hold a small table of
// numbers and the charts drawn from it, as the spreadsheet's own native charts (so they open
// in Excel and LibreOffice alike and can be restyled there). Every chart has a title and
// titled axes with their units; a chart without any value to draw is left out rather than
// drawn empty, and a sheet left without charts is left out with it. The tables are printed
// beside their charts, each column in the number format its sheet gives it, the header row
// repeated on every page.
//
// Written whole or not at all, as the reports are (io/replace_file.h).
#ifndef CORVATEL_REPORTS_CHARTS_WORKBOOK_H_
#define CORVATEL_REPORTS_CHARTS_WORKBOOK_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvatel {

// Number formats of the tables' columns.
inline constexpr const char* kDollarsFormat = "$#,##0";
inline constexpr const char* kCentsFormat = "$#,##0.00";
inline constexpr const char* kPricePerKwhFormat = "$#,##0.000";  // $/kWh: a tenth of a cent
inline constexpr const char* kKwhFormat = "#,##0";
inline constexpr const char* kKwhInTheHourFormat = "#,##0.00";
inline constexpr const char* kRatioFormat = "0.00";
inline constexpr const char* kPercentFormat = "0.0%";

// A line a chart's series are read against, such as the break-even ratio 1.0: drawn dashed,
// without markers, named `name` in the legend. On a line or column chart, `level` across the
// categories, read from the table column `value_column`, which holds it on every row; on a
// scatter chart, y = `level` (or x = `level`: `vertical`) across the span of the points' other
// coordinate, its two ends written below the table.
struct ReferenceLine {
  std::string name;
  double level = 1.0;
  int value_column = -1;  // line and column charts
  bool vertical = false;  // scatter charts
};

struct ChartPlan {
  enum class Kind { kColumn, kLine, kScatter };
  Kind kind = Kind::kColumn;
  std::string title;
  std::string x_axis;  // its title, with the unit: "Month", "Year of the life"
  std::string y_axis;  // "Bill, $"
  int category_column = 0;       // the table column of the categories (x values)
  std::vector<int> value_columns;  // one series per table column, named by its header
  int first_row = 0, rows = -1;    // the table rows drawn (0: the first below the header); -1: all
  std::vector<ReferenceLine> reference_lines;  // drawn after the series
  // Each point of the series labelled with the table's cell of its row in this column (its
  // text, or its number in the shortest form: a RunID); -1: no labels.
  int label_column = -1;
};

struct ChartSheet {
  std::string name;  // the sheet's name
  std::vector<std::string> header;
  std::vector<std::vector<std::optional<double>>> rows;  // empty optional: an empty cell
  std::vector<ChartPlan> charts;
  // Texts, parallel to `rows` (absent or empty: none): a cell without a number holds its text.
  std::vector<std::vector<std::string>> texts;
  // Each column's number format (kCentsFormat, ...); absent or empty: General.
  std::vector<std::string> formats;
};

// Writes the sheets that have a chart with at least one value; returns how many charts were
// drawn (0: no file is written, and a file an earlier run left at `path` is removed, or where
// `keep_earlier_as` is given, renamed to it). An earlier file is otherwise replaced, or kept as
// `keep_earlier_as` (io/earlier_outputs.h). Throws std::runtime_error naming the file on a
// failure.
int WriteChartsWorkbook(const std::filesystem::path& path, const std::vector<ChartSheet>& sheets,
                        const std::filesystem::path& keep_earlier_as = {});

}  // namespace corvatel

#endif  // CORVATEL_REPORTS_CHARTS_WORKBOOK_H_
