// The machine as a test gives it to the program (app/run_program.h): every attach a forwarder
// to the test's fake host, a fixed date, a clock that stands still unless the test moves it,
// and the pauses asked for kept instead of waited.
#ifndef CORVATEL_TESTS_SUPPORT_FAKE_PROGRAM_SERVICES_H_
#define CORVATEL_TESTS_SUPPORT_FAKE_PROGRAM_SERVICES_H_

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.h"
#include "host/model_workbook.h"

namespace corvatel::testing {

class FakeProgramServices final : public ProgramServices {
 public:
  FakeProgramServices(std::ostream& out, std::ostream& err, host::Application& application,
                      std::string date)
      : ProgramServices(out, err), application_(application), date_(std::move(date)) {}

  std::unique_ptr<host::Application> Attach() override {
    if (attach) return attach();
    return std::make_unique<host::ForwardingApplication>(application_);
  }
  std::string LocalDate() override { return date_; }
  double Seconds() override { return clock ? clock() : 0.0; }
  void Pause(std::chrono::seconds pause) override { pauses.push_back(pause.count()); }

  // Instead of the forwarder to the fake host.
  std::function<std::unique_ptr<host::Application>()> attach;
  // Instead of the clock that stands at 0.
  std::function<double()> clock;
  // The pauses asked for, in seconds.
  std::vector<long> pauses;

 private:
  host::Application& application_;
  std::string date_;
};

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_FAKE_PROGRAM_SERVICES_H_
