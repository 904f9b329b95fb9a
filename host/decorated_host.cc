#include "host/decorated_host.h"

#include <type_traits>

namespace corvatel::host {

std::string HostCall::Describe() const {
  std::string text = operation;
  if (sheet) {
    text += " " + *sheet;
    if (range) text += "!" + range->ToA1();
  } else if (argument) {
    text += " " + *argument;
  }
  return text;
}

class DecoratedApplication::DecoratedSheet : public Sheet {
 public:
  DecoratedSheet(DecoratedApplication& host, Sheet& inner) : host_(host), inner_(inner) {}
  const std::string& name() const override { return inner_.name(); }

 protected:
  Block DoRead(const cells::RangeAddress& range) override {
    Block block =
        host_.Wrap({"Read", &inner_.name(), &range}, [&] { return inner_.Read(range); });
    host_.AfterRead(inner_.name(), range, block);
    return block;
  }
  void DoWrite(const cells::RangeAddress& range, const Block& block) override {
    host_.Wrap({"Write", &inner_.name(), &range}, [&] { inner_.Write(range, block); });
  }
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override {
    host_.Wrap({"Fill", &inner_.name(), &range}, [&] { inner_.Fill(range, value); });
  }

 private:
  DecoratedApplication& host_;
  Sheet& inner_;
};

class DecoratedApplication::DecoratedWorkbook : public Workbook {
 public:
  DecoratedWorkbook(DecoratedApplication& host, Workbook& inner) : host_(host), inner_(inner) {}

  Sheet& GetSheet(const std::string& name) override {
    auto& slot = sheets_[name];
    if (!slot)
      slot = std::make_unique<DecoratedSheet>(
          host_, host_.Wrap({"Sheet", nullptr, nullptr, &name},
                            [&]() -> Sheet& { return inner_.GetSheet(name); }));
    return *slot;
  }
  void RefreshAll() override { host_.Wrap({"RefreshAll"}, [&] { inner_.RefreshAll(); }); }
  void Calculate() override { host_.Wrap({"Calculate"}, [&] { inner_.Calculate(); }); }
  void HoldCalculation() override {
    host_.Wrap({"HoldCalculation"}, [&] { inner_.HoldCalculation(); });
  }
  void RestoreCalculation() override {
    host_.Wrap({"RestoreCalculation"}, [&] { inner_.RestoreCalculation(); });
  }
  std::string FullName() override {
    return host_.Wrap({"FullName"}, [&] { return inner_.FullName(); });
  }
  void SaveAs(const std::string& path) override {
    host_.Wrap({"SaveAs", nullptr, nullptr, &path}, [&] { inner_.SaveAs(path); });
  }
  void Close() override { host_.Wrap({"Close"}, [&] { inner_.Close(); }); }

 private:
  DecoratedApplication& host_;
  Workbook& inner_;
  std::map<std::string, std::unique_ptr<DecoratedSheet>> sheets_;
};

DecoratedApplication::DecoratedApplication(Application& inner) : inner_(inner) {}
DecoratedApplication::~DecoratedApplication() = default;

Workbook& DecoratedApplication::GetWorkbook(const std::string& file_name) {
  auto& slot = workbooks_[file_name];
  if (!slot)
    slot = std::make_unique<DecoratedWorkbook>(
        *this, Wrap({"Workbook", nullptr, nullptr, &file_name},
                    [&]() -> Workbook& { return inner_.GetWorkbook(file_name); }));
  return *slot;
}

void DecoratedApplication::Quit() {
  Wrap({"Quit"}, [&] { inner_.Quit(); });
}

std::string DecoratedApplication::Describe() {
  std::string text;
  Wrap({"Describe"}, [&] { text = inner_.Describe(); });
  return text;
}

}  // namespace corvatel::host
