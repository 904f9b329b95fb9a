// The host of an audited run (corvatel-run --audit K): the run is computed by the program's own
// engine as ever, and, between RunAudit::Begin and End, an office beside it receives every
// write, recalculation and hold the engine does, on its own copy of the model, and every value
// the run reads is read from both and compared within 1e-9 relative. Where they differ, End
// names the first value read that differs and the formula cell of the model where the
// difference starts: among the formula cells that feed that value, one that differs while
// every formula cell feeding it agrees (sheet!cell, formula, the engine's and the office's
// value), found through the engine's dependency graph of the model file.
#ifndef CORVATEL_CHECK_AUDIT_HOST_H_
#define CORVATEL_CHECK_AUDIT_HOST_H_

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/model_workbook.h"
#include "run/run_audit.h"

namespace corvatel {

// Whether two values the hosts read agree: numbers within 1e-9 relative (or both within 1e-12
// of 0), an empty text and an empty cell (an office reads a formula's "" as empty), anything
// else equal.
bool AuditAgrees(const cells::Value& engine, const cells::Value& office);

class AuditingApplication final : public host::Application, public RunAudit {
 public:
  // `engine` computes the run, `office` the audited parts of it; both hold `model` open and
  // outlive this object. Audits the run at serial position 0 and every `every`-th after it.
  // What differs is said on `console`.
  AuditingApplication(host::Application& engine, host::Application& office,
                      std::filesystem::path model, std::size_t every, std::ostream& console);
  ~AuditingApplication() override;

  host::Workbook& GetWorkbook(const std::string& file_name) override;
  void Quit() override;
  std::string Describe() override;

  bool Audits(std::size_t position) const override;
  void Begin(const std::string& unit, bool compare) override;
  std::string End() override;
  std::size_t differences() const override { return differences_; }
  std::size_t audited() const { return audited_; }  // the units compared so far

  // For the hosts' sheets and workbooks.
  struct Difference {
    std::string sheet;
    int row = 0, column = 0;
    cells::Value engine, office;
    cells::RangeAddress read;  // the range the run read
  };
  bool mirroring() const { return mirroring_; }
  bool comparing() const { return comparing_; }
  void Found(Difference difference);

 private:
  class AuditWorkbook;
  class AuditSheet;

  // "byMonthBills!F126 (=SUM(F105:F116)): engine 120, office 121", the formula cell where the
  // first difference starts; empty when none can be named.
  std::string FirstDifferingFormula(const Difference& read);

  host::Application& engine_;
  host::Application& office_;
  std::filesystem::path model_;
  std::size_t every_;
  std::ostream& console_;
  std::map<std::string, std::unique_ptr<AuditWorkbook>> workbooks_;
  bool mirroring_ = false, comparing_ = false;
  std::string unit_;
  std::optional<Difference> first_;
  std::size_t differing_reads_ = 0;
  std::size_t differences_ = 0;
  std::size_t audited_ = 0;
};

}  // namespace corvatel

#endif  // CORVATEL_CHECK_AUDIT_HOST_H_
