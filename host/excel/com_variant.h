// Cell values between the program and Excel's automation interface: a range's Value2 is a
// VARIANT, for a single cell a scalar and for any larger range a 2-D SAFEARRAY of VARIANTs,
// rows in dimension 1 and columns in dimension 2, each starting where Excel likes (1).
//
// Reading (what Excel hands over -> cells::Value):
// - VT_EMPTY, VT_NULL and an empty text -> empty (as the LibreOffice host reads them);
// - every numeric type, VT_BOOL (1 or 0) and VT_DATE (the cell's serial number) -> number;
// - VT_BSTR -> text;
// - VT_ERROR -> the text Excel shows for the error ("#N/A", "#DIV/0!", ...), so a broken
//   formula is never read as empty or zero;
// - anything else (an object, a nested array) -> HostError.
//
// Writing (cells::Value -> what Excel is given):
// - a number -> VT_R8; NaN and infinities are refused, as the LibreOffice host refuses them;
// - empty and the empty text -> VT_EMPTY, which leaves the cell empty;
// - a text -> VT_BSTR with an apostrophe in front. Excel treats a text put into a cell as if
//   typed in: "0012" would become the number 12, "1/2" a date, "=A1" a formula. The
//   apostrophe keeps the text as it is, and Excel does not count it as part of the value.
#ifndef CORVATEL_HOST_EXCEL_COM_VARIANT_H_
#define CORVATEL_HOST_EXCEL_COM_VARIANT_H_

#include <string>

#include "host/cell_value.h"
#include "host/excel/com_oleauto.h"
#include "cells/range_address.h"

namespace corvatel::host {

// A VARIANT this object owns: cleared (its text or array freed) on destruction.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  const VARIANT& operator*() const { return value_; }
  const VARIANT* get() const { return &value_; }
  VARIANT* get() { return &value_; }
  // For an [out] argument: clears what this object held and returns its storage.
  VARIANT* out();

 private:
  VARIANT value_;
};

// "#N/A" for xlErrNA (CVErr code 2042, the VT_ERROR code 0x800A07FA), and so on for every
// error value Excel has; an unknown code reads "#ERROR " and its number.
std::string ExcelErrorText(SCODE code);

// Excel's serial number of an OLE Automation date: the same number from 1 March 1900 on; below
// that Excel counts the 29 February 1900 that never was, one day more than OLE.
double ExcelSerialFromDate(DATE date);

// One cell's value. Throws HostError for a type no cell holds or a text that is not UTF-16.
cells::Value CellFromVariant(const VARIANT& value);

// The values Excel returned for `range` of `sheet`. Throws HostError naming the range when
// the shape is not the range's, and the cell when one cannot be read.
Block BlockFromVariant(const VARIANT& value, const std::string& sheet, const cells::RangeAddress& range);

// What to give Excel for one value (Fill puts it into every cell of a range at once). Throws
// HostError naming `where` ("Inputs!C5:C9") for a number that is not finite or a text that is
// not UTF-8.
Variant VariantForExcel(const cells::Value& value, const std::string& where);

// The block to write into `range` of `sheet` as a 2-D array, rows in dimension 1, both counted
// from 1. Throws HostError naming the cell of a value VariantForExcel refuses.
// REQUIRES: the block has the range's shape.
Variant ArrayForExcel(const Block& block, const std::string& sheet, const cells::RangeAddress& range);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_VARIANT_H_
