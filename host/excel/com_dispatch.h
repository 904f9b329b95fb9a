// Late-bound calls into Excel through IDispatch: each member is found by its name
// (GetIDsOfNames, which ignores case), so no type library of a particular Excel version is
// needed. Every failure is thrown as ComError, a HostError saying what the program was doing,
// with the HRESULT and, for an error Excel raised, its code and description. Windows only.
#ifndef CORVATEL_HOST_EXCEL_COM_DISPATCH_H_
#define CORVATEL_HOST_EXCEL_COM_DISPATCH_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "host/excel/com_oleauto.h"
#include "host/excel/com_variant.h"
#include "host/model_workbook.h"

namespace corvatel::host {

class ComError : public HostError {
 public:
  ComError(const std::string& message, HRESULT hr, SCODE raised)
      : HostError(message), hr_(hr), raised_(raised) {}
  HRESULT hr() const { return hr_; }
  SCODE raised() const { return raised_; }  // Excel's own code of a DISP_E_EXCEPTION, or 0

 private:
  HRESULT hr_;
  SCODE raised_;
};

// One reference to an automation object, released on destruction.
class Dispatch {
 public:
  Dispatch() = default;
  // Takes over the reference the caller holds.
  explicit Dispatch(IDispatch* object) : object_(object) {}
  ~Dispatch();
  Dispatch(Dispatch&& other) noexcept;
  Dispatch& operator=(Dispatch&& other) noexcept;
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  explicit operator bool() const { return object_ != nullptr; }

  // Reads the property or calls the method `name` with `arguments` in their written order, as
  // Visual Basic's object.name(arguments) does. `what` completes "Excel failed while ...".
  Variant Call(const wchar_t* name, std::initializer_list<const VARIANT*> arguments,
               const std::string& what) const;
  // The same for a member that returns an object (Workbooks, Item, Range).
  Dispatch Object(const wchar_t* name, std::initializer_list<const VARIANT*> arguments,
                  const std::string& what) const;
  // Sets the property `name` to `value`.
  void Put(const wchar_t* name, const VARIANT& value, const std::string& what) const;

 private:
  Variant Invoke(const wchar_t* name, unsigned short flags,
                 std::initializer_list<const VARIANT*> arguments, const std::string& what) const;

  IDispatch* object_ = nullptr;
};

// Arguments: a text (as it is, no apostrophe), a whole number and a Boolean.
Variant TextArgument(std::string_view utf8);
Variant NumberArgument(int value);
Variant BoolArgument(bool value);

// The text a call returned; throws HostError naming `what` when it returned no text.
std::string TextResult(const Variant& result, const std::string& what);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_DISPATCH_H_
