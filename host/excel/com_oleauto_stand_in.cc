// The stand-in for oleaut32 described in com_oleauto.h; built only where there is no Windows.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "host/excel/com_oleauto.h"

#ifdef _WIN32
#error "the OLE Automation stand-in is for builds without Windows; use the system's oleaut32"
#endif

struct SAFEARRAY {
  std::vector<SAFEARRAYBOUND> bounds;  // in creation order: bounds[0] is dimension 1
  std::vector<VARIANT> cells;          // dimension 1 varies fastest, as in oleaut32
  int locks = 0;
};

namespace {

// A BSTR points just past a 4-byte byte count, and ends with a null code unit that the count
// leaves out.
struct BstrHeader {
  std::uint32_t bytes;
};

BstrHeader* Header(BSTR text) { return reinterpret_cast<BstrHeader*>(text) - 1; }

// The cell that `indices` address, or null when one lies outside its dimension.
VARIANT* Cell(SAFEARRAY* array, const LONG* indices) {
  std::size_t offset = 0;
  std::size_t stride = 1;
  for (std::size_t d = 0; d < array->bounds.size(); ++d) {
    const SAFEARRAYBOUND& bound = array->bounds[d];
    long long index = static_cast<long long>(indices[d]) - bound.lLbound;
    if (index < 0 || index >= static_cast<long long>(bound.cElements)) return nullptr;
    offset += static_cast<std::size_t>(index) * stride;
    stride *= bound.cElements;
  }
  return &array->cells[offset];
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  void* block = std::malloc(sizeof(BstrHeader) + (length + 1) * sizeof(OLECHAR));
  if (!block) return nullptr;
  auto* header = static_cast<BstrHeader*>(block);
  header->bytes = static_cast<std::uint32_t>(length * sizeof(OLECHAR));
  BSTR result = reinterpret_cast<BSTR>(header + 1);
  if (text) std::memcpy(result, text, length * sizeof(OLECHAR));
  result[length] = 0;
  return result;
}

UINT SysStringLen(BSTR text) { return text ? Header(text)->bytes / sizeof(OLECHAR) : 0; }

void SysFreeString(BSTR text) {
  if (text) std::free(Header(text));
}

void VariantInit(VARIANTARG* value) {
  std::memset(value, 0, sizeof *value);
  V_VT(value) = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* value) {
  if (V_VT(value) & VT_BYREF) {
    V_VT(value) = VT_EMPTY;
    return S_OK;
  }
  if (V_VT(value) & VT_ARRAY) {
    HRESULT hr = SafeArrayDestroy(V_ARRAY(value));
    if (FAILED(hr)) return hr;
  } else if (V_VT(value) == VT_BSTR) {
    SysFreeString(V_BSTR(value));
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source) {
  if (destination == source) return S_OK;
  VARTYPE vt = V_VT(source);
  if ((vt & VT_ARRAY) || vt == VT_DISPATCH || vt == VT_UNKNOWN) return DISP_E_BADVARTYPE;
  HRESULT hr = VariantClear(destination);
  if (FAILED(hr)) return hr;
  std::memcpy(destination, source, sizeof *destination);
  if (vt == VT_BSTR && V_BSTR(source)) {
    V_BSTR(destination) = SysAllocStringLen(V_BSTR(source), SysStringLen(V_BSTR(source)));
    if (!V_BSTR(destination)) {
      VariantInit(destination);
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dimensions, SAFEARRAYBOUND* bounds) {
  if (vt != VT_VARIANT || dimensions == 0 || !bounds) return nullptr;
  auto* array = new (std::nothrow) SAFEARRAY;
  if (!array) return nullptr;
  array->bounds.assign(bounds, bounds + dimensions);
  std::size_t cells = 1;
  for (const SAFEARRAYBOUND& bound : array->bounds) cells *= bound.cElements;
  array->cells.resize(cells);
  for (VARIANT& cell : array->cells) VariantInit(&cell);
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->locks > 0) return DISP_E_ARRAYISLOCKED;
  for (VARIANT& cell : array->cells) VariantClear(&cell);
  delete array;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
  return array ? static_cast<UINT>(array->bounds.size()) : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* lower) {
  if (!array || !lower) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->bounds.size()) return DISP_E_BADINDEX;
  *lower = array->bounds[dimension - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* upper) {
  if (!array || !upper) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->bounds.size()) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = array->bounds[dimension - 1];
  *upper = static_cast<LONG>(bound.lLbound + static_cast<long long>(bound.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element) {
  if (!array || !indices || !element) return E_INVALIDARG;
  VARIANT* cell = Cell(array, indices);
  if (!cell) return DISP_E_BADINDEX;
  auto* out = static_cast<VARIANT*>(element);
  VariantInit(out);  // callers pass empty storage; anything it held is not freed
  return VariantCopy(out, cell);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element) {
  if (!array || !indices || !element) return E_INVALIDARG;
  VARIANT* cell = Cell(array, indices);
  if (!cell) return DISP_E_BADINDEX;
  return VariantCopy(cell, static_cast<const VARIANT*>(element));
}
