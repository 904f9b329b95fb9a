#include "host/excel/com_variant.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "host/excel/com_failure.h"
#include "host/excel/com_text.h"
#include "host/model_workbook.h"

namespace corvatel::host {
namespace {

// Excel's error values by their CVErr code (the xlErr constants).
struct ExcelError {
  int code;
  const char* text;
};
constexpr ExcelError kExcelErrors[] = {
    {2000, "#NULL!"},  {2007, "#DIV/0!"},   {2015, "#VALUE!"},   {2023, "#REF!"},
    {2029, "#NAME?"},  {2036, "#NUM!"},     {2042, "#N/A"},      {2043, "#GETTING_DATA"},
    {2045, "#SPILL!"}, {2046, "#CONNECT!"}, {2047, "#BLOCKED!"}, {2048, "#UNKNOWN!"},
    {2049, "#FIELD!"}, {2050, "#CALC!"},
};

// Excel hands an error value over as an HRESULT of its own facility (0x800A) whose low word is
// the CVErr code.
constexpr std::uint32_t kExcelFacility = 0x800A0000;

double DecimalValue(const DECIMAL& value) {
  long double magnitude =
      static_cast<long double>(value.Hi32) * 18446744073709551616.0L + value.Lo64;
  magnitude /= std::pow(10.0L, value.scale);
  return static_cast<double>((value.sign & DECIMAL_NEG) ? -magnitude : magnitude);
}

std::string Shape(int rows, int columns) {
  return std::to_string(rows) + (rows == 1 ? " row of " : " rows of ") + std::to_string(columns) +
         (columns == 1 ? " cell" : " cells");
}

std::string CellAddress(const cells::RangeAddress& range, int r, int c) {
  return cells::ColumnLetters(range.first_column + c) + std::to_string(range.first_row + r);
}

// The value for Excel; throws HostError with the reason alone, the caller names the cell.
Variant Convert(const cells::Value& value) {
  Variant result;
  if (value.is_number()) {
    if (!std::isfinite(value.number()))
      throw HostError("the value " + NumberText(value.number()) + " is not a finite number");
    V_VT(result.get()) = VT_R8;
    V_R8(result.get()) = value.number();
  } else if (value.is_text() && !value.text().empty()) {
    V_BSTR(result.get()) = Bstr("'" + value.text()).release();
    V_VT(result.get()) = VT_BSTR;
  }
  return result;
}

}  // namespace

Variant::Variant(Variant&& other) noexcept {
  std::memcpy(&value_, &other.value_, sizeof value_);
  VariantInit(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    std::memcpy(&value_, &other.value_, sizeof value_);
    VariantInit(&other.value_);
  }
  return *this;
}

VARIANT* Variant::out() {
  VariantClear(&value_);
  return &value_;
}

std::string ExcelErrorText(SCODE code) {
  auto bits = static_cast<std::uint32_t>(code);
  if ((bits & 0xFFFF0000u) == kExcelFacility) {
    int number = static_cast<int>(bits & 0xFFFF);
    for (const ExcelError& error : kExcelErrors)
      if (error.code == number) return error.text;
    return "#ERROR " + std::to_string(number);
  }
  return "#ERROR " + HexCode(code);
}

double ExcelSerialFromDate(DATE date) {
  // Excel's 1 January 1900 is serial 1 but OLE date 2; the two agree again from serial 61,
  // 1 March 1900. Times of day alone (below 1) are the same in both.
  if (date >= 1 && date < 61) return date - 1;
  return date;
}

cells::Value CellFromVariant(const VARIANT& value) {
  switch (V_VT(&value)) {
    case VT_EMPTY:
    case VT_NULL:
      return {};
    case VT_R8:
      return V_R8(&value);
    case VT_R4:
      return static_cast<double>(V_R4(&value));
    case VT_I1:
      return static_cast<double>(static_cast<signed char>(V_I1(&value)));
    case VT_I2:
      return static_cast<double>(V_I2(&value));
    case VT_I4:
      return static_cast<double>(V_I4(&value));
    case VT_I8:
      return static_cast<double>(V_I8(&value));
    case VT_INT:
      return static_cast<double>(V_INT(&value));
    case VT_UI1:
      return static_cast<double>(V_UI1(&value));
    case VT_UI2:
      return static_cast<double>(V_UI2(&value));
    case VT_UI4:
      return static_cast<double>(V_UI4(&value));
    case VT_UI8:
      return static_cast<double>(V_UI8(&value));
    case VT_UINT:
      return static_cast<double>(V_UINT(&value));
    case VT_CY:
      return static_cast<double>(V_CY(&value).int64) / 10000.0;
    case VT_DECIMAL:
      return DecimalValue(V_DECIMAL(&value));
    case VT_BOOL:
      return V_BOOL(&value) != VARIANT_FALSE ? 1.0 : 0.0;
    case VT_DATE:
      return ExcelSerialFromDate(V_DATE(&value));
    case VT_BSTR: {
      std::string text = Utf8FromBstr(V_BSTR(&value));
      if (text.empty()) return {};
      return text;
    }
    case VT_ERROR:
      return ExcelErrorText(V_ERROR(&value));
    default:
      throw HostError("Excel returned something that is no cell value (VARIANT type " +
                      std::to_string(V_VT(&value)) + ")");
  }
}

Block BlockFromVariant(const VARIANT& value, const std::string& sheet, const cells::RangeAddress& range) {
  const std::string where = sheet + "!" + range.ToA1();
  const int rows = range.rows();
  const int columns = range.columns();
  auto cell = [&](const VARIANT& element, int r, int c) {
    try {
      return CellFromVariant(element);
    } catch (const HostError& e) {
      throw HostError("cannot read " + sheet + "!" + CellAddress(range, r, c) + ": " + e.what());
    }
  };

  if (!(V_VT(&value) & VT_ARRAY)) {
    if (rows != 1 || columns != 1)
      throw HostError("Excel returned a single value for " + where + " (" + Shape(rows, columns) +
                      ")");
    return {{cell(value, 0, 0)}};
  }
  if (V_VT(&value) != (VT_ARRAY | VT_VARIANT))
    throw HostError("Excel returned an array of VARIANT type " + std::to_string(V_VT(&value)) +
                    " for " + where + "; expected an array of cell values");
  SAFEARRAY* array = V_ARRAY(&value);
  if (UINT dimensions = SafeArrayGetDim(array); dimensions != 2)
    throw HostError("Excel returned an array of " + std::to_string(dimensions) +
                    (dimensions == 1 ? " dimension" : " dimensions") + " for " + where +
                    "; expected rows and columns");
  LONG first_row = 0, last_row = -1, first_column = 0, last_column = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &first_row)) ||
      FAILED(SafeArrayGetUBound(array, 1, &last_row)) ||
      FAILED(SafeArrayGetLBound(array, 2, &first_column)) ||
      FAILED(SafeArrayGetUBound(array, 2, &last_column)))
    throw HostError("Excel returned an array without bounds for " + where);
  long long got_rows = static_cast<long long>(last_row) - first_row + 1;
  long long got_columns = static_cast<long long>(last_column) - first_column + 1;
  if (got_rows != rows || got_columns != columns)
    throw HostError("Excel returned " +
                    Shape(static_cast<int>(got_rows), static_cast<int>(got_columns)) + " for " +
                    where + " (" + Shape(rows, columns) + ")");

  Block block(rows, std::vector<cells::Value>(columns));
  Variant element;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      LONG index[2] = {first_row + r, first_column + c};
      HRESULT hr = SafeArrayGetElement(array, index, element.out());
      if (FAILED(hr))
        throw HostError("cannot take " + sheet + "!" + CellAddress(range, r, c) +
                        " out of the array Excel returned: " + HresultText(hr));
      block[r][c] = cell(*element, r, c);
    }
  }
  return block;
}

Variant VariantForExcel(const cells::Value& value, const std::string& where) {
  try {
    return Convert(value);
  } catch (const HostError& e) {
    throw HostError("cannot write into " + where + ": " + e.what());
  }
}

Variant ArrayForExcel(const Block& block, const std::string& sheet, const cells::RangeAddress& range) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(range.rows()), 1},
                              {static_cast<ULONG>(range.columns()), 1}};
  Variant result;
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (!array) throw std::bad_alloc();
  V_ARRAY(result.get()) = array;
  V_VT(result.get()) = VT_ARRAY | VT_VARIANT;
  for (int r = 0; r < range.rows(); ++r) {
    for (int c = 0; c < range.columns(); ++c) {
      Variant element;
      try {
        element = Convert(block[r][c]);
      } catch (const HostError& e) {
        throw HostError("cannot write into " + sheet + "!" + CellAddress(range, r, c) + ": " +
                        e.what());
      }
      LONG index[2] = {r + 1, c + 1};
      HRESULT hr = SafeArrayPutElement(array, index, element.get());
      if (FAILED(hr))
        throw HostError("cannot put the value for " + sheet + "!" + CellAddress(range, r, c) +
                        " into the array for Excel: " + HresultText(hr));
    }
  }
  return result;
}

}  // namespace corvatel::host
