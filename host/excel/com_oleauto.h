// The OLE Automation types and functions the Excel host's conversions use: VARIANT, BSTR and
// SAFEARRAY with the handful of calls that make, read and free them. On Windows this is the
// system's <oleauto.h>. Elsewhere it is a small stand-in with the same names and the same
// behaviour for those calls, so the conversion code compiles unchanged and its tests run on
// Linux; the tests then run again on Windows against the real oleaut32.
//
// The stand-in covers only what the conversions need:
// - VARIANT with the value members of the real one (decVal overlaps vt as on Windows, so a
//   VT_DECIMAL must be written before its type, as there).
// - BSTR: UTF-16 code units with their length stored in front; a null BSTR is the empty text.
// - SAFEARRAY of VARIANT elements only (SafeArrayCreate returns null for any other element
//   type). Indices follow the real functions: rgIndices[i] addresses dimension i + 1, the
//   dimension described by rgsabound[i] at creation and reported by SafeArrayGetLBound(psa,
//   i + 1); for an Excel range that is {row, column}.
// - VariantClear frees a BSTR or an array; VariantCopy copies a BSTR but refuses arrays and
//   interface pointers (DISP_E_BADVARTYPE), which no cell value holds.
#ifndef CORVATEL_HOST_EXCEL_COM_OLEAUTO_H_
#define CORVATEL_HOST_EXCEL_COM_OLEAUTO_H_

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <oleauto.h>

#else  // the stand-in

#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using PVOID = void*;

struct IUnknown;
struct IDispatch;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0fff,
};

union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

inline constexpr BYTE DECIMAL_NEG = 0x80;
struct DECIMAL {
  USHORT wReserved;
  BYTE scale;  // decimal digits after the point, 0..28
  BYTE sign;   // DECIMAL_NEG or 0
  ULONG Hi32;
  ULONGLONG Lo64;
};

struct SAFEARRAY;
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
      };
    };
    DECIMAL decVal;
  };
};
using VARIANTARG = VARIANT;

#define V_VT(X) ((X)->vt)
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_I4(X) ((X)->lVal)
#define V_I8(X) ((X)->llVal)
#define V_UI1(X) ((X)->bVal)
#define V_UI2(X) ((X)->uiVal)
#define V_UI4(X) ((X)->ulVal)
#define V_UI8(X) ((X)->ullVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_CY(X) ((X)->cyVal)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_ERROR(X) ((X)->scode)
#define V_BOOL(X) ((X)->boolVal)
#define V_ARRAY(X) ((X)->parray)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_DECIMAL(X) ((X)->decVal)

BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
void SysFreeString(BSTR text);

void VariantInit(VARIANTARG* value);
HRESULT VariantClear(VARIANTARG* value);
HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source);

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dimensions, SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* lower);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* upper);
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element);

#endif  // _WIN32

#endif  // CORVATEL_HOST_EXCEL_COM_OLEAUTO_H_
