// What the code of this folder shares about UNO: text both ways, failures as HostError, and the
// UNO document behind a workbook of the LibreOffice host, for the code that asks the office
// more than the host interface does (office_formulas). Not for other folders.
#ifndef CORVATEL_HOST_LIBREOFFICE_UNO_MODEL_H_
#define CORVATEL_HOST_LIBREOFFICE_UNO_MODEL_H_

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <rtl/ustring.hxx>
#include <string>

#include "host/model_workbook.h"

namespace corvatel::host {

inline std::string Utf8(const rtl::OUString& text) {
  return std::string(rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr());
}

inline rtl::OUString Uno(const std::string& text) {
  return rtl::OStringToOUString(rtl::OString(text.data(), static_cast<sal_Int32>(text.size())),
                                RTL_TEXTENCODING_UTF8);
}

// Runs one host operation, turning UNO failures into HostError that say what was being done.
template <class F>
auto Guard(const std::string& what, F&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const com::sun::star::lang::DisposedException&) {
    throw HostError("the spreadsheet host (LibreOffice) went away while " + what);
  } catch (const com::sun::star::uno::Exception& e) {
    std::string detail = Utf8(e.Message);
    throw HostError("LibreOffice failed while " + what + (detail.empty() ? "" : ": " + detail));
  }
}

// REQUIRES: `workbook` came from a LibreOfficeHost (checked: throws HostError otherwise).
com::sun::star::uno::Reference<com::sun::star::frame::XModel> UnoModelOf(Workbook& workbook);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_UNO_MODEL_H_
