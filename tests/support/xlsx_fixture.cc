#include "tests/support/xlsx_fixture.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <stdexcept>

namespace corvatel::testing {

void WriteXlsx(const std::filesystem::path& file, const std::vector<FixtureSheet>& sheets) {
  lxw_workbook* workbook = workbook_new(file.string().c_str());
  if (!workbook) throw std::runtime_error("cannot create " + file.string());
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "mm/dd/yyyy");
  lxw_format* time = workbook_add_format(workbook);
  format_set_num_format(time, "hh:mm:ss");
  lxw_format* stamp = workbook_add_format(workbook);
  format_set_num_format(stamp, "mm/dd/yyyy hh:mm");
  for (const FixtureSheet& sheet : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.c_str());
    for (size_t r = 0; r < sheet.rows.size(); ++r)
      for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
        auto row = static_cast<lxw_row_t>(r);
        auto col = static_cast<lxw_col_t>(c);
        const FixtureCell& cell = sheet.rows[r][c];
        if (auto* n = std::get_if<double>(&cell)) {
          worksheet_write_number(ws, row, col, *n, nullptr);
        } else if (auto* s = std::get_if<std::string>(&cell)) {
          worksheet_write_string(ws, row, col, s->c_str(), nullptr);
        } else if (auto* d = std::get_if<Date>(&cell)) {
          lxw_datetime value = {d->year, d->month, d->day, 0, 0, 0};
          worksheet_write_datetime(ws, row, col, &value, date);
        } else if (auto* t = std::get_if<Time>(&cell)) {
          lxw_datetime value = {0, 0, 0, t->hour, t->minute, static_cast<double>(t->second)};
          worksheet_write_datetime(ws, row, col, &value, time);
        } else if (auto* dt = std::get_if<DateTime>(&cell)) {
          lxw_datetime value = {dt->year, dt->month, dt->day,
                                dt->hour, dt->minute, static_cast<double>(dt->second)};
          worksheet_write_datetime(ws, row, col, &value, stamp);
        } else if (auto* f = std::get_if<Formula>(&cell)) {
          worksheet_write_formula_num(ws, row, col, f->formula.c_str(), nullptr, f->result);
        }
      }
  }
  if (workbook_close(workbook) != LXW_NO_ERROR)
    throw std::runtime_error("cannot write " + file.string());
}

void WriteZip(const std::filesystem::path& file, const std::map<std::string, std::string>& parts) {
  int error = 0;
  zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create " + file.string());
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
      throw std::runtime_error("cannot add " + name + " to " + file.string());
  }
  if (zip_close(archive) < 0) throw std::runtime_error("cannot write " + file.string());
}

std::map<std::string, std::string> MinimalParts(const std::string& name,
                                                const std::string& sheet_data,
                                                const std::string& workbook_pr,
                                                const std::string& styles) {
  const std::string ns =
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::map<std::string, std::string> parts;
  parts["[Content_Types].xml"] =
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  parts["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook " + ns + "><workbookPr " +
                             workbook_pr + "/><sheets><sheet name=\"" + name +
                             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  parts["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
      "</Relationships>";
  parts["xl/styles.xml"] =
      !styles.empty()
          ? styles
          : "<?xml version=\"1.0\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[$-409]h:mm\\ AM/PM\"/>"
            "</numFmts><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
            "<xf numFmtId=\"164\"/></cellXfs></styleSheet>";
  parts["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\"?><worksheet " + ns +
                                      "><sheetData>" + sheet_data + "</sheetData></worksheet>";
  return parts;
}

}  // namespace corvatel::testing
