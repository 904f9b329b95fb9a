// Texts for failed COM calls, as the Excel host puts them into its HostError messages: the
// HRESULT in hexadecimal with its name and, for the ones an analyst meets (Excel busy with a
// cell being edited, Excel closed, no Excel running), what it means.
#ifndef CORVATEL_HOST_EXCEL_COM_FAILURE_H_
#define CORVATEL_HOST_EXCEL_COM_FAILURE_H_

#include <string>
#include <string_view>

#include "host/excel/com_oleauto.h"

namespace corvatel::host {

// "0x80010001"
std::string HexCode(HRESULT code);

// "0x80010001 (RPC_E_CALL_REJECTED: Excel is busy ...)"; an HRESULT not in the table is
// its hexadecimal code alone.
std::string HresultText(HRESULT hr);

// A failed IDispatch call: "HRESULT " and HresultText; for an error raised by Excel
// (DISP_E_EXCEPTION) also Excel's own code, when there is one, and its description from the
// EXCEPINFO.
std::string ComFailureText(HRESULT hr, SCODE raised, std::string_view description);

// True when a call failed because the collection has no item of that name (Item of
// Workbooks or Worksheets), returned directly (DISP_E_BADINDEX) or raised by Excel as its
// "subscript out of range".
bool IsNoSuchItem(HRESULT hr, SCODE raised);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_FAILURE_H_
