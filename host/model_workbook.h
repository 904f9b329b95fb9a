// The spreadsheet host that holds the model workbook: the application, the open workbook and
// its sheets, with exactly the operations the program needs. The LibreOffice host (Linux), the
// Excel host (Windows) and the recording fake used by tests implement it; callers never see
// UNO or COM types.
//
// Every Read, Write and Fill is one call to the host for the whole range, never cell by cell.
// Values are cells::Value (empty, number or text; an error cell reads as its shown text, see
// cell_value.h). Every failure of the host is thrown as HostError, naming the operation, the
// sheet and the range.
#ifndef CORVATEL_HOST_MODEL_WORKBOOK_H_
#define CORVATEL_HOST_MODEL_WORKBOOK_H_

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/cell_value.h"
#include "cells/range_address.h"

namespace corvatel::host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Sheet {
 public:
  virtual ~Sheet() = default;
  virtual const std::string& name() const = 0;

  // The range's values: one row per sheet row, each with one value per column.
  Block Read(const cells::RangeAddress& range) { return DoRead(range); }
  Block Read(std::string_view a1) { return Read(Parse(a1)); }
  cells::Value ReadCell(std::string_view a1);

  // Fills the range row by row. REQUIRES: the block has exactly the range's shape (checked:
  // a block of another shape throws HostError and writes nothing).
  void Write(const cells::RangeAddress& range, const Block& block);
  void Write(std::string_view a1, const Block& block) { Write(Parse(a1), block); }

  // Writes one value into every cell of the range (for example 0 to clear a block).
  void Fill(const cells::RangeAddress& range, const cells::Value& value) { DoFill(range, value); }
  void Fill(std::string_view a1, const cells::Value& value) { Fill(Parse(a1), value); }

 protected:
  virtual Block DoRead(const cells::RangeAddress& range) = 0;
  virtual void DoWrite(const cells::RangeAddress& range, const Block& block) = 0;
  virtual void DoFill(const cells::RangeAddress& range, const cells::Value& value) = 0;

 private:
  cells::RangeAddress Parse(std::string_view a1) const;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  // The sheet of that exact name; throws HostError when the workbook has none. The sheet
  // lives as long as the workbook.
  virtual Sheet& GetSheet(const std::string& name) = 0;
  // On return every result cell reflects every value written before: a hard recalculation
  // of every formula, whatever the host believes dirty.
  virtual void RefreshAll() = 0;
  // On return every result cell reflects every value written before, as far as the host
  // tracks which formulas depend on the cells written: only those are computed again. Much
  // cheaper than RefreshAll when few inputs changed; a model whose dependencies the host
  // cannot follow needs RefreshAll.
  virtual void Calculate() = 0;
  // Turns the host's automatic calculation off for the program's run (Excel: also screen
  // updating and events), so that writes do not recalculate; RestoreCalculation puts back
  // the settings found. REQUIRES: RestoreCalculation only after HoldCalculation.
  virtual void HoldCalculation() = 0;
  virtual void RestoreCalculation() = 0;
  // Folder and file name of the workbook file, with the host's own separators.
  virtual std::string FullName() = 0;
  // Saves the current contents as a new macro-enabled workbook at `path`; the workbook's own
  // file stays as last saved. An existing file at `path` is replaced.
  virtual void SaveAs(const std::string& path) = 0;
  // Closes the workbook without saving anything.
  virtual void Close() = 0;
};

class Application {
 public:
  virtual ~Application() = default;
  // The workbook of that file name (without folder) among the open ones; it is never opened
  // from disk. Throws HostError when none is open under that name. The workbook lives as long
  // as the application object.
  virtual Workbook& GetWorkbook(const std::string& file_name) = 0;
  // Ends the spreadsheet application.
  virtual void Quit() = 0;
  // The spreadsheet application and its version, for the record of a run: "LibreOffice
  // 7.4.7.2", "Microsoft Excel 16.0". Throws HostError when the host does not answer.
  virtual std::string Describe() = 0;
};

// An application that passes every call to another it does not own: lets a caller that must
// own its application (the program's start sequence) use one kept by someone else (a test's
// fake, a bench's timing host).
class ForwardingApplication : public Application {
 public:
  explicit ForwardingApplication(Application& to) : to_(to) {}
  Workbook& GetWorkbook(const std::string& file_name) override { return to_.GetWorkbook(file_name); }
  void Quit() override { to_.Quit(); }
  std::string Describe() override { return to_.Describe(); }

 private:
  Application& to_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_MODEL_WORKBOOK_H_
