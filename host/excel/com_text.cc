#include "host/excel/com_text.h"

#include <cstdint>
#include <new>
#include <utility>

#include "host/model_workbook.h"

namespace corvatel::host {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

[[noreturn]] void RefuseUtf8(std::size_t at, const char* why) {
  throw HostError("the text is not UTF-8: " + std::string(why) + " at byte " +
                  std::to_string(at + 1));
}

[[noreturn]] void RefuseUtf16(std::size_t at, const char* why) {
  throw HostError("the text is not UTF-16: " + std::string(why) + " at code unit " +
                  std::to_string(at + 1));
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      result.push_back(lead);
      ++i;
      continue;
    }
    int length;
    char32_t code;
    char32_t smallest;  // below it the form is overlong
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      RefuseUtf8(i, IsContinuation(lead) ? "a continuation byte without a lead byte"
                                         : "a byte that never occurs in UTF-8");
    }
    if (text.size() - i < static_cast<std::size_t>(length)) RefuseUtf8(i, "a sequence cut short");
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (!IsContinuation(next)) RefuseUtf8(i, "a sequence cut short");
      code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest) RefuseUtf8(i, "an overlong sequence");
    if (code >= 0xD800 && code <= 0xDFFF) RefuseUtf8(i, "an encoded surrogate");
    if (code > 0x10FFFF) RefuseUtf8(i, "a code point past U+10FFFF");
    if (code < 0x10000) {
      result.push_back(static_cast<char16_t>(code));
    } else {
      code -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    i += length;
  }
  return result;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xDC00 && code <= 0xDFFF) RefuseUtf16(i, "a low surrogate without a high one");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        RefuseUtf16(i, "a high surrogate without a low one");
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (code < 0x80) {
      result.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (code >> 6)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (code >> 12)));
      result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (code >> 18)));
      result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return result;
}

Bstr::Bstr(std::string_view utf8) {
  std::u16string units = Utf16FromUtf8(utf8);
  // OLECHAR is wchar_t on Windows and char16_t here; both are UTF-16 code units.
  std::basic_string<OLECHAR> ole(units.begin(), units.end());
  text_ = SysAllocStringLen(ole.data(), static_cast<UINT>(ole.size()));
  if (!text_) throw std::bad_alloc();
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
  if (this != &other) {
    SysFreeString(text_);
    text_ = std::exchange(other.text_, nullptr);
  }
  return *this;
}

BSTR Bstr::release() { return std::exchange(text_, nullptr); }

std::string Utf8FromBstr(BSTR text) {
  UINT length = SysStringLen(text);
  std::u16string units(text, text + length);
  return Utf8FromUtf16(units);
}

}  // namespace corvatel::host
