// LibreOffice's error codes, in one table: the text the office shows for each ("#DIV/0!", or
// "Err:502" where it has no name of Excel's), and the error value Excel has for it, as the
// office writes it to an xlsx file for Excel.
#ifndef CORVATEL_HOST_LIBREOFFICE_OFFICE_ERRORS_H_
#define CORVATEL_HOST_LIBREOFFICE_OFFICE_ERRORS_H_

#include <string>

namespace corvatel::host {

// What the office shows in a cell whose formula ended with error `code`.
std::string OfficeErrorText(int code);

// Excel's error value for an office error shown as `shown` ("Err:502" -> "#NUM!"); `shown`
// itself where Excel has none (Err:522, a circular reference, which Excel computes instead).
std::string ExcelErrorOf(const std::string& shown);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_OFFICE_ERRORS_H_
