// A spreadsheet host that passes every call through to another, adds up the time spent inside
// those calls, and keeps every cell read from one sheet with its value, in the order first
// read: what the record of a run states of the model's inputs.
#ifndef CORVATEL_HOST_RECORDING_HOST_H_
#define CORVATEL_HOST_RECORDING_HOST_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/timing_host.h"

namespace corvatel::host {

class RecordingApplication : public TimingApplication {
 public:
  // `inner` must outlive this object; the cells of the sheet `sheet` are kept.
  RecordingApplication(Application& inner, std::string sheet)
      : TimingApplication(inner), sheet_(std::move(sheet)) {}

  // "Inputs!C5" and the value read there, each cell once, in the order first read; a cell
  // read again keeps its latest value.
  std::vector<std::pair<std::string, cells::Value>> cells() const;

 protected:
  void AfterRead(const std::string& sheet, const cells::RangeAddress& range, const Block& block) override;

 private:
  std::string sheet_;
  std::vector<std::pair<std::string, cells::Value>> cells_;
  std::map<std::string, size_t> at_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_RECORDING_HOST_H_
