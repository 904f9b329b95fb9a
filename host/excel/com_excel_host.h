// The spreadsheet host on Windows: Microsoft Excel, reached over COM. The program is started
// by the model workbook's macro (docs/macro.md) while the model is open in Excel; it attaches
// to that running Excel and never opens the model from disk.
//
// Excel is driven by late binding (com_dispatch.h). A range's values travel as its Value2 in
// one call per Read, Write or Fill, converted as com_variant.h describes: error cells read as
// the text Excel shows ("#N/A", "#DIV/0!"), an empty text reads as empty, texts are written as
// texts. Value2 rather than Value: for a cell formatted as currency Value hands over a Currency
// rounded to four decimals, for a date a Date; Value2 is always the cell's own number, as
// LibreOffice hands it over.
//
// Excel turns calls away while a cell is being edited or a dialog box is open. The host then
// tries again every quarter second, for up to two minutes, before the call fails.
//
// REQUIRES: COM is initialised on the calling thread as a single-threaded apartment
// (CoInitializeEx with COINIT_APARTMENTTHREADED) for as long as the host lives, and every call
// comes from that thread.
#ifndef CORVATEL_HOST_EXCEL_COM_EXCEL_HOST_H_
#define CORVATEL_HOST_EXCEL_COM_EXCEL_HOST_H_

#include <memory>
#include <string>

#include "host/model_workbook.h"

namespace corvatel::host {

class ExcelHost : public Application {
 public:
  // Attaches to the Excel that is running (the one registered for "Excel.Application").
  // Throws HostError when Excel is not installed or not running.
  static std::unique_ptr<ExcelHost> Attach();

  ~ExcelHost() override;

  // Workbook names are compared as Excel compares them, without regard to case.
  Workbook& GetWorkbook(const std::string& file_name) override;
  // Asks Excel to end. A workbook with unsaved changes other than the model makes Excel ask
  // the analyst whether to save it.
  void Quit() override;
  std::string Describe() override;

 private:
  struct Impl;
  explicit ExcelHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_EXCEL_HOST_H_
