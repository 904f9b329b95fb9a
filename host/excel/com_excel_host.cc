#include "host/excel/com_excel_host.h"

#include <map>
#include <utility>

#include "host/excel/com_dispatch.h"
#include "host/excel/com_failure.h"
#include "host/excel/com_oleauto.h"
#include "host/excel/com_paths.h"
#include "host/excel/com_text.h"
#include "host/excel/com_variant.h"

namespace corvatel::host {
namespace {

constexpr double kMacroEnabledFormat = 52;  // xlOpenXMLWorkbookMacroEnabled
constexpr int kCalculationManual = -4135;   // xlCalculationManual

std::wstring Wide(const std::string& utf8) {
  std::u16string units = Utf16FromUtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

// Excel answers a call made while it is busy (a cell being edited, a dialog box open) with
// SERVERCALL_RETRYLATER, and COM asks the caller's message filter what to do. Without a filter
// the call fails at once, and a run would end because the analyst clicked into a cell.
class BusyRetryFilter final : public IMessageFilter {
 public:
  static constexpr DWORD kRetryAfterMs = 250;
  static constexpr DWORD kGiveUpAfterMs = 120000;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
      *object = static_cast<IMessageFilter*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The host owns the filter and revokes it before freeing it; COM's counts do not matter.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsed_ms, DWORD reject) override {
    if (reject == SERVERCALL_RETRYLATER && elapsed_ms < kGiveUpAfterMs) return kRetryAfterMs;
    return static_cast<DWORD>(-1);  // give up: the call fails with RPC_E_CALL_REJECTED
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }
};

class ExcelSheet : public Sheet {
 public:
  ExcelSheet(std::string name, Dispatch sheet) : name_(std::move(name)), sheet_(std::move(sheet)) {}
  const std::string& name() const override { return name_; }

 protected:
  Block DoRead(const cells::RangeAddress& range) override {
    std::string what = "reading " + Where(range);
    Variant values = Cells(range, what).Call(L"Value2", {}, what);
    return BlockFromVariant(*values, name_, range);
  }

  // The values are converted before Excel is called, so a value Excel would not keep writes
  // nothing at all.
  void DoWrite(const cells::RangeAddress& range, const Block& block) override {
    Variant values = ArrayForExcel(block, name_, range);
    std::string what = "writing " + Where(range);
    Cells(range, what).Put(L"Value2", *values, what);
  }

  // Excel puts a single value given to a range into every cell of it: one call, no array.
  void DoFill(const cells::RangeAddress& range, const cells::Value& value) override {
    Variant one = VariantForExcel(value, Where(range));
    std::string what = "writing " + Where(range);
    Cells(range, what).Put(L"Value2", *one, what);
  }

 private:
  std::string Where(const cells::RangeAddress& range) const { return name_ + "!" + range.ToA1(); }
  Dispatch Cells(const cells::RangeAddress& range, const std::string& what) {
    Variant address = TextArgument(range.ToA1());
    return sheet_.Object(L"Range", {address.get()}, what);
  }

  std::string name_;
  Dispatch sheet_;
};

class ExcelWorkbook : public Workbook {
 public:
  ExcelWorkbook(std::string label, const Dispatch& application, Dispatch workbook)
      : label_(std::move(label)), application_(application), workbook_(std::move(workbook)) {}

  Sheet& GetSheet(const std::string& name) override {
    auto it = sheets_.find(name);
    if (it != sheets_.end()) return *it->second;
    std::string what = "finding sheet \"" + name + "\" in " + label_;
    Dispatch sheets = workbook_.Object(L"Worksheets", {}, what);
    Variant key = TextArgument(name);
    Dispatch sheet;
    try {
      sheet = sheets.Object(L"Item", {key.get()}, what);
    } catch (const ComError& e) {
      if (!IsNoSuchItem(e.hr(), e.raised())) throw;
      throw HostError("the model workbook " + label_ + " has no sheet \"" + name + "\"");
    }
    // Excel finds sheets without regard to case; the program's sheet names are exact, as on
    // LibreOffice.
    std::string actual = TextResult(sheet.Call(L"Name", {}, what), what);
    if (actual != name)
      throw HostError("the model workbook " + label_ + " has no sheet \"" + name +
                      "\"; its sheet \"" + actual + "\" differs in case");
    auto& slot = sheets_[name];
    slot = std::make_unique<ExcelSheet>(name, std::move(sheet));
    return *slot;
  }

  // CalculateFull rather than RefreshAll: the model has no data connections or pivot tables
  // for RefreshAll to refresh, and a refresh may go on in the background after the call has
  // returned. CalculateFull computes every formula of the open workbooks again before it
  // returns, whatever the calculation mode, as LibreOffice's calculateAll does, so no value
  // cached in the file survives it.
  void RefreshAll() override { application_.Call(L"CalculateFull", {}, "recalculating " + label_); }

  // Application.Calculate computes the formulas Excel marked dirty, in every open workbook,
  // whatever the calculation mode.
  void Calculate() override { application_.Call(L"Calculate", {}, "recalculating " + label_); }

  // Calculation, ScreenUpdating and EnableEvents belong to the application; the values found
  // are put back as they were read, whatever their type.
  void HoldCalculation() override {
    const std::string what = "turning automatic calculation off in " + label_;
    found_calculation_ = application_.Call(L"Calculation", {}, what);
    found_screen_updating_ = application_.Call(L"ScreenUpdating", {}, what);
    found_events_ = application_.Call(L"EnableEvents", {}, what);
    held_ = true;
    Variant manual = NumberArgument(kCalculationManual);
    Variant off = BoolArgument(false);
    application_.Put(L"Calculation", *manual.get(), what);
    application_.Put(L"ScreenUpdating", *off.get(), what);
    application_.Put(L"EnableEvents", *off.get(), what);
  }

  void RestoreCalculation() override {
    if (!held_) return;
    const std::string what = "restoring the calculation settings of " + label_;
    application_.Put(L"Calculation", *found_calculation_.get(), what);
    application_.Put(L"ScreenUpdating", *found_screen_updating_.get(), what);
    application_.Put(L"EnableEvents", *found_events_.get(), what);
    held_ = false;
  }

  std::string FullName() override {
    std::string what = "reading the path of " + label_;
    std::string path = TextResult(workbook_.Call(L"FullName", {}, what), what);
    if (IsWebAddress(path))
      throw HostError("the model workbook " + label_ + " is open from the web (" + path +
                      "); the program needs its data folder on disk: open the model from a "
                      "folder on this computer or a synchronised one");
    return path;
  }

  // SaveCopyAs writes the copy and leaves the open workbook bound to its own file, unchanged
  // and under its own name; SaveAs would rebind the workbook to the copy. The copy goes to a
  // temporary name beside the target and is then renamed onto it, so the target never holds a
  // half-written file. SaveCopyAs keeps the workbook's own format, which must therefore be the
  // macro-enabled one (FileFormat 52) for the copy to open as .xlsm.
  void SaveAs(const std::string& path) override {
    const std::string target = WindowsPath(path);
    const std::string what = "saving " + label_ + " as " + target;
    cells::Value format = CellFromVariant(*workbook_.Call(L"FileFormat", {}, what));
    if (!format.is_number() || format.number() != kMacroEnabledFormat)
      throw HostError("cannot save " + label_ + " as " + target +
                      ": it is not open as a macro-enabled workbook (FileFormat " +
                      Describe(format) + ", expected 52)");

    const std::string temporary = TemporarySibling(target, GetCurrentProcessId());
    const std::wstring wide_temporary = Wide(temporary);
    const std::wstring wide_target = Wide(target);
    DeleteFileW(wide_temporary.c_str());  // left by an earlier process of the same id
    Variant name = TextArgument(temporary);
    try {
      workbook_.Call(L"SaveCopyAs", {name.get()}, what);
    } catch (...) {
      DeleteFileW(wide_temporary.c_str());
      throw;
    }
    if (!MoveFileExW(wide_temporary.c_str(), wide_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
      DeleteFileW(wide_temporary.c_str());
      throw HostError("cannot put the saved copy of " + label_ + " in place as " + target + ": " +
                      HresultText(hr));
    }
  }

  void Close() override {
    Variant save_changes = BoolArgument(false);
    workbook_.Call(L"Close", {save_changes.get()}, "closing " + label_);
    sheets_.clear();
  }

 private:
  std::string label_;
  const Dispatch& application_;
  Dispatch workbook_;
  std::map<std::string, std::unique_ptr<ExcelSheet>> sheets_;
  bool held_ = false;
  Variant found_calculation_, found_screen_updating_, found_events_;
};

}  // namespace

struct ExcelHost::Impl {
  Dispatch application;
  BusyRetryFilter filter;
  IMessageFilter* previous_filter = nullptr;
  bool filter_registered = false;
  std::map<std::string, std::unique_ptr<ExcelWorkbook>> workbooks;
};

ExcelHost::ExcelHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ExcelHost::~ExcelHost() {
  impl_->workbooks.clear();
  impl_->application = Dispatch();
  if (impl_->filter_registered) {
    CoRegisterMessageFilter(impl_->previous_filter, nullptr);
    if (impl_->previous_filter) impl_->previous_filter->Release();
  }
}

std::unique_ptr<ExcelHost> ExcelHost::Attach() {
  CLSID excel;
  HRESULT hr = CLSIDFromProgID(L"Excel.Application", &excel);
  if (FAILED(hr))
    throw HostError(
        "Excel is not installed on this computer (nothing is registered as "
        "\"Excel.Application\"): " +
        HresultText(hr));
  IUnknown* running = nullptr;
  hr = GetActiveObject(excel, nullptr, &running);
  if (FAILED(hr))
    throw HostError(
        "no running Excel to attach to: start the program from the model "
        "workbook's button while the model is open in Excel; an Excel run as "
        "administrator and a program that is not (or the other way round) cannot "
        "reach each other: " +
        HresultText(hr));
  IDispatch* application = nullptr;
  hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application));
  running->Release();
  if (FAILED(hr))
    throw HostError("the running Excel offers no automation interface: " + HresultText(hr));

  auto impl = std::make_unique<Impl>();
  impl->application = Dispatch(application);
  // Registering fails outside a single-threaded apartment; the host then works without retries.
  impl->filter_registered =
      SUCCEEDED(CoRegisterMessageFilter(&impl->filter, &impl->previous_filter));
  return std::unique_ptr<ExcelHost>(new ExcelHost(std::move(impl)));
}

Workbook& ExcelHost::GetWorkbook(const std::string& file_name) {
  auto it = impl_->workbooks.find(file_name);
  if (it != impl_->workbooks.end()) return *it->second;
  std::string what = "looking for the open workbook " + file_name;
  Dispatch workbooks = impl_->application.Object(L"Workbooks", {}, what);
  Variant key = TextArgument(file_name);
  Dispatch workbook;
  try {
    workbook = workbooks.Object(L"Item", {key.get()}, what);
  } catch (const ComError& e) {
    if (!IsNoSuchItem(e.hr(), e.raised())) throw;
    throw HostError("the workbook " + file_name +
                    " is not open in the Excel the program attached to; open it there (an "
                    "Excel started a second time, as a separate instance, is not seen)");
  }
  auto& slot = impl_->workbooks[file_name];
  slot = std::make_unique<ExcelWorkbook>(file_name, impl_->application, std::move(workbook));
  return *slot;
}

std::string ExcelHost::Describe() {
  return "Microsoft Excel " +
         TextResult(impl_->application.Call(L"Version", {}, "reading its version"), "its version");
}

void ExcelHost::Quit() {
  impl_->workbooks.clear();
  impl_->application.Call(L"Quit", {}, "ending Excel");
}

}  // namespace corvatel::host
