#include "host/excel/com_failure.h"

#include <cstdint>
#include <cstdio>

namespace corvatel::host {
namespace {

struct KnownHresult {
  std::uint32_t code;
  const char* name;
  const char* meaning;
};

constexpr std::uint32_t kDispException = 0x80020009;
constexpr std::uint32_t kBadIndex = 0x8002000B;
constexpr std::uint32_t kSubscriptOutOfRange = 0x800A0009;  // Visual Basic's error 9

constexpr KnownHresult kKnownHresults[] = {
    {0x80010001, "RPC_E_CALL_REJECTED",
     "Excel is busy: a cell is being edited or a dialog box is open"},
    {0x8001010A, "RPC_E_SERVERCALL_RETRYLATER",
     "Excel is busy: a cell is being edited or a dialog box is open"},
    {0x80010108, "RPC_E_DISCONNECTED", "Excel has closed or was ended"},
    {0x800706BA, "RPC_S_SERVER_UNAVAILABLE", "Excel has closed or was ended"},
    {0x800706BE, "RPC_S_CALL_FAILED", "the call into Excel failed; Excel may have crashed"},
    {0x800401E3, "MK_E_UNAVAILABLE", "no running Excel is registered for other programs"},
    {0x800401F3, "CO_E_CLASSSTRING", "Excel is not installed"},
    {0x80040154, "REGDB_E_CLASSNOTREG", "Excel is not registered"},
    {0x800401F0, "CO_E_NOTINITIALIZED", "COM is not initialised on this thread"},
    {kDispException, "DISP_E_EXCEPTION", "Excel raised an error"},
    {0x80020006, "DISP_E_UNKNOWNNAME", "Excel knows no member of that name"},
    {kBadIndex, "DISP_E_BADINDEX", "no item of that name or number"},
    {kSubscriptOutOfRange, "subscript out of range", "no item of that name or number"},
    {0x80020005, "DISP_E_TYPEMISMATCH", "a value of the wrong type"},
    {0x8002000E, "DISP_E_BADPARAMCOUNT", "the wrong number of arguments"},
    {0x800A03EC, "Excel error", "Excel refused the call"},
    {0x80070002, "ERROR_FILE_NOT_FOUND", "the file does not exist"},
    {0x80070003, "ERROR_PATH_NOT_FOUND", "the folder does not exist"},
    {0x80070005, "E_ACCESSDENIED", "access denied; is the file read-only or open in Excel?"},
    {0x80070020, "ERROR_SHARING_VIOLATION", "the file is open in another program"},
    {0x80070070, "ERROR_DISK_FULL", "the disk is full"},
    {0x8007000E, "E_OUTOFMEMORY", "out of memory"},
    {0x80070057, "E_INVALIDARG", "an argument is not valid"},
};

}  // namespace

std::string HexCode(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string HresultText(HRESULT hr) {
  for (const KnownHresult& known : kKnownHresults)
    if (known.code == static_cast<std::uint32_t>(hr))
      return HexCode(hr) + " (" + known.name + ": " + known.meaning + ")";
  return HexCode(hr);
}

std::string ComFailureText(HRESULT hr, SCODE raised, std::string_view description) {
  std::string text = "HRESULT " + HresultText(hr);
  if (static_cast<std::uint32_t>(hr) == kDispException && raised != 0)
    text += ", error " + HresultText(raised);
  if (!description.empty()) text += ": " + std::string(description);
  return text;
}

bool IsNoSuchItem(HRESULT hr, SCODE raised) {
  auto code = static_cast<std::uint32_t>(hr);
  auto excel = static_cast<std::uint32_t>(raised);
  return code == kBadIndex ||
         (code == kDispException && (excel == kBadIndex || excel == kSubscriptOutOfRange));
}

}  // namespace corvatel::host
