#include "host/libreoffice/office_errors.h"

#include <cstddef>

namespace corvatel::host {
namespace {

struct OfficeError {
  int code;
  const char* shown;  // null: "Err:<code>"
  const char* excel;
};

// From LibreOffice's own list of error codes and what its xlsx export writes for each.
constexpr OfficeError kErrors[] = {
    {501, nullptr, "#NAME?"},   {502, nullptr, "#NUM!"},    {503, "#NUM!", "#NUM!"},
    {504, nullptr, "#VALUE!"},  {508, nullptr, "#VALUE!"},  {509, nullptr, "#VALUE!"},
    {510, nullptr, "#VALUE!"},  {511, nullptr, "#VALUE!"},  {512, nullptr, "#VALUE!"},
    {513, nullptr, "#VALUE!"},  {514, nullptr, "#VALUE!"},  {516, nullptr, "#VALUE!"},
    {517, nullptr, "#VALUE!"},  {518, nullptr, "#VALUE!"},  {519, "#VALUE!", "#VALUE!"},
    {520, nullptr, "#VALUE!"},  {521, "#NULL!", "#NULL!"},  {523, nullptr, "#NUM!"},
    {524, "#REF!", "#REF!"},    {525, "#NAME?", "#NAME?"},  {526, nullptr, "#NAME?"},
    {532, "#DIV/0!", "#DIV/0!"}, {539, nullptr, "#VALUE!"}, {540, nullptr, "#REF!"},
    {32767, "#N/A", "#N/A"},
};

std::string Shown(const OfficeError& error) {
  return error.shown ? error.shown : "Err:" + std::to_string(error.code);
}

}  // namespace

std::string OfficeErrorText(int code) {
  for (const OfficeError& error : kErrors)
    if (error.code == code) return Shown(error);
  return "Err:" + std::to_string(code);
}

std::string ExcelErrorOf(const std::string& shown) {
  for (const OfficeError& error : kErrors)
    if (Shown(error) == shown) return error.excel;
  return shown;
}

}  // namespace corvatel::host
