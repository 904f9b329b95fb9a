// Texts between the program (UTF-8 in std::string) and COM (BSTR, UTF-16 code units). Both
// directions are strict: a byte sequence that is not UTF-8 (overlong forms, encoded
// surrogates, code points past U+10FFFF, cut-off sequences) and UTF-16 with an unpaired
// surrogate are refused with HostError naming the position, never passed on altered.
// Characters past U+FFFF travel as surrogate pairs.
#ifndef CORVATEL_HOST_EXCEL_COM_TEXT_H_
#define CORVATEL_HOST_EXCEL_COM_TEXT_H_

#include <string>
#include <string_view>

#include "host/excel/com_oleauto.h"

namespace corvatel::host {

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// A BSTR this object owns (freed on destruction); null until given a text.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8);  // throws HostError for text that is not UTF-8
  ~Bstr() { SysFreeString(text_); }
  Bstr(Bstr&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  Bstr& operator=(Bstr&& other) noexcept;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  // Hands the BSTR over to the caller (into a VARIANT, say); this object is null afterwards.
  BSTR release();

 private:
  BSTR text_ = nullptr;
};

// The text of a BSTR owned by someone else; a null BSTR is the empty text. Throws HostError
// for an unpaired surrogate.
std::string Utf8FromBstr(BSTR text);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_EXCEL_COM_TEXT_H_
