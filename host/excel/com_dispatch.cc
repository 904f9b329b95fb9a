#include "host/excel/com_dispatch.h"

#include <cstring>
#include <utility>
#include <vector>

#include "host/excel/com_failure.h"
#include "host/excel/com_text.h"

namespace corvatel::host {
namespace {

// The calls run with the English locale, as Visual Basic's do: an Excel of any language
// understands them the same way.
constexpr LCID kEnglish = 0x0409;

std::string NameOf(const wchar_t* name) {
  std::string text;
  for (; *name; ++name) text.push_back(static_cast<char>(*name));  // member names are ASCII
  return text;
}

std::string DescriptionOf(BSTR text) {
  try {
    return Utf8FromBstr(text);
  } catch (const HostError&) {
    return "(Excel's description of the error is not readable)";
  }
}

}  // namespace

Dispatch::~Dispatch() {
  if (object_) object_->Release();
}

Dispatch::Dispatch(Dispatch&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

Dispatch& Dispatch::operator=(Dispatch&& other) noexcept {
  if (this != &other) {
    if (object_) object_->Release();
    object_ = std::exchange(other.object_, nullptr);
  }
  return *this;
}

Variant Dispatch::Invoke(const wchar_t* name, unsigned short flags,
                         std::initializer_list<const VARIANT*> arguments,
                         const std::string& what) const {
  if (!object_) throw HostError("Excel failed while " + what + ": the object is gone");
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, kEnglish, &id);
  if (FAILED(hr))
    throw ComError("Excel failed while " + what + ": no member \"" + NameOf(name) +
                       "\": " + ComFailureText(hr, 0, ""),
                   hr, 0);

  // IDispatch takes the arguments last first. The copies are shallow: the callee only reads
  // them, and the caller's VARIANTs keep owning their texts and arrays.
  std::vector<VARIANT> reversed(arguments.size());
  std::size_t i = arguments.size();
  for (const VARIANT* argument : arguments) std::memcpy(&reversed[--i], argument, sizeof(VARIANT));
  DISPPARAMS parameters = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  DISPID named_put = DISPID_PROPERTYPUT;
  if (flags & DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &named_put;
    parameters.cNamedArgs = 1;
  }

  Variant result;
  EXCEPINFO exception = {};
  UINT wrong_argument = 0;
  hr = object_->Invoke(id, IID_NULL, kEnglish, flags, &parameters,
                       (flags & DISPATCH_PROPERTYPUT) ? nullptr : result.out(), &exception,
                       &wrong_argument);
  if (SUCCEEDED(hr)) return result;

  SCODE raised = 0;
  std::string description;
  if (hr == DISP_E_EXCEPTION) {
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    raised = exception.scode;
    description = DescriptionOf(exception.bstrDescription);
  }
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  throw ComError("Excel failed while " + what + " (" + NameOf(name) +
                     "): " + ComFailureText(hr, raised, description),
                 hr, raised);
}

Variant Dispatch::Call(const wchar_t* name, std::initializer_list<const VARIANT*> arguments,
                       const std::string& what) const {
  return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments, what);
}

Dispatch Dispatch::Object(const wchar_t* name, std::initializer_list<const VARIANT*> arguments,
                          const std::string& what) const {
  Variant result = Call(name, arguments, what);
  if (V_VT(result.get()) != VT_DISPATCH || !V_DISPATCH(result.get()))
    throw HostError("Excel failed while " + what + ": " + NameOf(name) +
                    " returned no object (VARIANT type " + std::to_string(V_VT(result.get())) +
                    ")");
  IDispatch* object = V_DISPATCH(result.get());
  object->AddRef();  // the Variant releases its own reference
  return Dispatch(object);
}

void Dispatch::Put(const wchar_t* name, const VARIANT& value, const std::string& what) const {
  Invoke(name, DISPATCH_PROPERTYPUT, {&value}, what);
}

Variant TextArgument(std::string_view utf8) {
  Variant value;
  V_BSTR(value.get()) = Bstr(utf8).release();
  V_VT(value.get()) = VT_BSTR;
  return value;
}

Variant NumberArgument(int value) {
  Variant result;
  V_VT(result.get()) = VT_I4;
  V_I4(result.get()) = value;
  return result;
}

Variant BoolArgument(bool value) {
  Variant result;
  V_VT(result.get()) = VT_BOOL;
  V_BOOL(result.get()) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

std::string TextResult(const Variant& result, const std::string& what) {
  if (V_VT(result.get()) != VT_BSTR)
    throw HostError("Excel failed while " + what + ": it returned no text (VARIANT type " +
                    std::to_string(V_VT(result.get())) + ")");
  return Utf8FromBstr(V_BSTR(result.get()));
}

}  // namespace corvatel::host
