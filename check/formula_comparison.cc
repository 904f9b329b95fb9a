#include "check/formula_comparison.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/formula/lexer.h"
#include "host/libreoffice/office_errors.h"

namespace corvatel {
namespace {

using host::OfficeResult;

std::string NumberText(double number) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

bool NumbersAgree(double excel, double office) {
  if (excel == office) return true;
  return std::abs(excel - office) <= 1e-9 * std::max(std::abs(excel), std::abs(office));
}

// Whether Excel saved an error: one of cells::Error, or one it lacks, kept as its text.
bool SavedError(const XlsxFormulaCell& excel) {
  return excel.saved && (excel.saved->is_error() || excel.unnamed_error);
}

std::string SavedErrorText(const XlsxFormulaCell& excel) {
  return excel.unnamed_error ? excel.saved->text()
                             : std::string(cells::ErrorText(excel.saved->error()));
}

}  // namespace

const char* AgreementName(Agreement agreement, bool engine) {
  switch (agreement) {
    case Agreement::kAgree:
      return "agree";
    case Agreement::kOfficeError:
      return engine ? "engine error" : "office error";
    case Agreement::kOtherError:
      return "errors differ";
    case Agreement::kDiffer:
      return "values differ";
    case Agreement::kExcelError:
      return "Excel error";
    case Agreement::kVolatile:
      return "volatile";
    case Agreement::kNotSaved:
      return "no saved result";
    case Agreement::kEngineLacks:
      return "engine lacks a function";
  }
  return "";
}

std::string ExcelErrorName(const std::string& office_error) {
  return host::ExcelErrorOf(office_error);
}

Agreement Compare(const XlsxFormulaCell& excel, const OfficeResult& office,
                  bool office_tells_booleans) {
  if (!excel.saved) return Agreement::kNotSaved;
  const cells::Value& saved = *excel.saved;
  if (office.kind == OfficeResult::Kind::kError) {
    if (!SavedError(excel)) return Agreement::kOfficeError;
    std::string named = ExcelErrorName(office.text);
    if (named == SavedErrorText(excel)) return Agreement::kAgree;
    // An error Excel has a name for, of another class; what the office names otherwise (a
    // circular reference, a cell the engine did not compute) is the office's error alone.
    return named.rfind('#', 0) == 0 ? Agreement::kOtherError : Agreement::kOfficeError;
  }
  if (SavedError(excel)) return Agreement::kExcelError;
  if (office.kind == OfficeResult::Kind::kBoolean)
    return saved.is_boolean() && saved.boolean() == (office.number != 0) ? Agreement::kAgree
                                                                         : Agreement::kDiffer;
  switch (saved.kind()) {
    case cells::Value::Kind::kBoolean:
      // TRUE is not the number 1 where the results tell booleans apart.
      if (office_tells_booleans) return Agreement::kDiffer;
      [[fallthrough]];
    case cells::Value::Kind::kNumber: {
      double number = saved.is_boolean() ? (saved.boolean() ? 1 : 0) : saved.number();
      // A formula whose result is an empty cell shows 0 in both applications.
      if (office.kind == OfficeResult::Kind::kEmpty)
        return NumbersAgree(number, 0) ? Agreement::kAgree : Agreement::kDiffer;
      return office.kind == OfficeResult::Kind::kNumber && NumbersAgree(number, office.number)
                 ? Agreement::kAgree
                 : Agreement::kDiffer;
    }
    case cells::Value::Kind::kText:
      if (office.kind == OfficeResult::Kind::kEmpty)
        return saved.text().empty() ? Agreement::kAgree : Agreement::kDiffer;
      return office.kind == OfficeResult::Kind::kText && office.text == saved.text()
                 ? Agreement::kAgree
                 : Agreement::kDiffer;
    default:
      return Agreement::kDiffer;
  }
}

std::vector<std::string> FunctionsOf(const std::string& formula) {
  std::vector<engine::Token> tokens;
  try {
    engine::Tokenize(formula, tokens);
  } catch (const engine::ParseError&) {
    return {};
  }
  std::vector<std::string> functions;
  for (const engine::Token& token : tokens) {
    if (token.kind != engine::Token::Kind::kFunction) continue;
    std::string name = token.text;
    for (char& letter : name)
      letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const char* prefix : {"_XLFN._XLWS.", "_XLFN.", "_XLWS.", "_XLL."})
      if (name.rfind(prefix, 0) == 0) name = name.substr(std::char_traits<char>::length(prefix));
    if (std::find(functions.begin(), functions.end(), name) == functions.end())
      functions.push_back(name);
  }
  return functions;
}

std::vector<std::string> NamesOf(const std::string& formula) {
  std::vector<engine::Token> tokens;
  try {
    engine::Tokenize(formula, tokens);
  } catch (const engine::ParseError&) {
    return {};
  }
  std::vector<std::string> names;
  for (const engine::Token& token : tokens)
    if (token.kind == engine::Token::Kind::kName &&
        std::find(names.begin(), names.end(), token.text) == names.end())
      names.push_back(token.text);
  return names;
}

bool IsVolatile(const std::string& function) {
  // Not OFFSET and INDIRECT: Excel recalculates them every time too, but from the same cells
  // they give the same result, the one Excel saved.
  static const char* const kVolatile[] = {"NOW",       "TODAY", "RAND", "RANDBETWEEN",
                                          "RANDARRAY", "INFO",  "CELL"};
  for (const char* name : kVolatile)
    if (function == name) return true;
  return false;
}

std::string ShowExcel(const XlsxFormulaCell& excel) {
  if (!excel.saved) return "nothing";
  if (SavedError(excel)) return "the error " + SavedErrorText(excel);
  const cells::Value& saved = *excel.saved;
  switch (saved.kind()) {
    case cells::Value::Kind::kNumber:
      return "the number " + NumberText(saved.number());
    case cells::Value::Kind::kText:
      return "the text \"" + saved.text() + "\"";
    case cells::Value::Kind::kBoolean:
      return saved.boolean() ? "TRUE" : "FALSE";
    default:
      return "";
  }
}

std::string ShowOffice(const OfficeResult& office) {
  switch (office.kind) {
    case OfficeResult::Kind::kEmpty:
      return "nothing";
    case OfficeResult::Kind::kNumber:
      return "the number " + NumberText(office.number);
    case OfficeResult::Kind::kText:
      return "the text \"" + office.text + "\"";
    case OfficeResult::Kind::kBoolean:
      return office.number != 0 ? "TRUE" : "FALSE";
    case OfficeResult::Kind::kError: {
      std::string excel = ExcelErrorName(office.text);
      return "the error " + office.text + (excel != office.text ? " (" + excel + ")" : "");
    }
  }
  return "";
}

}  // namespace corvatel
