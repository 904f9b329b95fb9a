// The charts workbooks: beside the reports, a workbook whose sheets each hold a small table of
// numbers and the charts drawn from it, as the spreadsheet's own native charts (so they open
// in Excel and LibreOffice alike and can be restyled there). Every chart has a title and
// titled axes with their units; a chart without any value to draw is left out rather than
// drawn empty, and a sheet left without charts is left out with it.
//
// Written whole or not at all, as the reports are (io/replace_file.h).
#ifndef CORVATEL_REPORTS_CHARTS_WORKBOOK_H_
#define CORVATEL_REPORTS_CHARTS_WORKBOOK_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvatel {

struct ChartPlan {
  enum class Kind { kColumn, kLine, kScatter };
  Kind kind = Kind::kColumn;
  std::string title;
  std::string x_axis;  // its title, with the unit: "Month", "Year of the life"
  std::string y_axis;  // "Bill, $"
  int category_column = 0;       // the table column of the categories (x values)
  std::vector<int> value_columns;  // one series per table column, named by its header
  int first_row = 0, rows = -1;    // the table rows drawn (0: the first below the header); -1: all
};

struct ChartSheet {
  std::string name;  // the sheet's name
  std::vector<std::string> header;
  std::vector<std::vector<std::optional<double>>> rows;  // empty optional: an empty cell
  std::vector<ChartPlan> charts;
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
