// A spreadsheet host that passes every call through to another host and runs each call
// inside a hook of its own: the base of hosts that time calls or watch them for an answer.
#ifndef CORVATEL_HOST_DECORATED_HOST_H_
#define CORVATEL_HOST_DECORATED_HOST_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "host/model_workbook.h"

namespace corvatel::host {

// One call of the inner host, for messages: Describe() gives "Read Inputs!C5",
// "RefreshAll", "SaveAs".
struct HostCall {
  const char* operation;
  const std::string* sheet = nullptr;       // the sheet's name, for sheet calls
  const cells::RangeAddress* range = nullptr;      // the range, for Read, Write and Fill
  const std::string* argument = nullptr;    // a workbook or sheet name, a path
  std::string Describe() const;
};

class DecoratedApplication : public Application {
 public:
  // `inner` must outlive this object.
  explicit DecoratedApplication(Application& inner);
  ~DecoratedApplication() override;

  Workbook& GetWorkbook(const std::string& file_name) final;
  void Quit() final;
  std::string Describe() final;

 protected:
  // Runs `call`, which makes exactly the one call of the inner host that `what` describes.
  // Exceptions of the call pass through.
  virtual void Around(const HostCall& what, const std::function<void()>& call) = 0;
  // Called with what a Read of `sheet` returned, after it returned.
  virtual void AfterRead(const std::string& sheet, const cells::RangeAddress& range, const Block& block) {
    (void)sheet, (void)range, (void)block;
  }

 private:
  class DecoratedWorkbook;
  class DecoratedSheet;

  template <class F>
  auto Wrap(const HostCall& what, F&& call) -> decltype(call()) {
    if constexpr (std::is_void_v<decltype(call())>) {
      Around(what, call);
    } else if constexpr (std::is_reference_v<decltype(call())>) {
      std::remove_reference_t<decltype(call())>* result = nullptr;
      Around(what, [&] { result = &call(); });
      return *result;
    } else {
      decltype(call()) result{};
      Around(what, [&] { result = call(); });
      return result;
    }
  }

  Application& inner_;
  std::map<std::string, std::unique_ptr<Workbook>> workbooks_;
};

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_DECORATED_HOST_H_
