// The audit of runs computed by the program's own engine (corvatel-run --audit K): the runs
// audited are computed by an office beside the engine, on the same inputs, and every value the
// run reads is compared. The run code says where an audited run begins and ends; the host that
// computes it on both (check/audit_host.h) does the rest.
#ifndef CORVATEL_RUN_RUN_AUDIT_H_
#define CORVATEL_RUN_RUN_AUDIT_H_

#include <cstddef>
#include <string>

namespace corvatel {

class RunAudit {
 public:
  virtual ~RunAudit() = default;

  // Whether the run at `position` of the batch's serial order (0 for its first) is audited:
  // the first and every K-th after it.
  virtual bool Audits(std::size_t position) const = 0;
  // From here on the office receives every write, recalculation and hold the engine does, and,
  // with `compare`, every read is compared; `unit` names what is audited ("RunID 6").
  virtual void Begin(const std::string& unit, bool compare) = 0;
  // The end of what Begin began: the office receives nothing more. Returns "equal", or what
  // differs (the values read, the first formula cell of the model that differs), which it has
  // also said on the console.
  virtual std::string End() = 0;
  // How many audited units differed so far.
  virtual std::size_t differences() const = 0;
};

}  // namespace corvatel

#endif  // CORVATEL_RUN_RUN_AUDIT_H_
