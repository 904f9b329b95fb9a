#include "io/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace corvatel {
namespace {

// The length of the well-formed UTF-8 sequence that begins at s[i] (1 to 4), or 0 when none
// does. The bounds of the second byte are those of the Unicode standard's table of
// well-formed sequences; they exclude overlong forms, surrogates and code points past U+10FFFF.
size_t SequenceLength(const unsigned char* s, size_t i, size_t n) {
  unsigned char c = s[i];
  if (c < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (c < 0xC2) {
    return 0;
  } else if (c < 0xE0) {
    length = 2;
  } else if (c < 0xF0) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c < 0xF5) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n - i < length || s[i + 1] < low || s[i + 1] > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

size_t FindInvalidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Most text is ASCII: eight bytes at a time while no byte has its high bit set.
    for (std::uint64_t word; n - i >= 8; i += 8) {
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080u) break;
    }
    while (i < n && s[i] < 0x80) ++i;
    if (i == n) break;
    size_t length = SequenceLength(s, i, n);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::string ShowText(std::string_view text, size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t first = 0, last = text.size();
  if (text.size() > 120) {
    at = std::min(at, text.size());
    first = at > 40 ? at - 40 : 0;
    last = std::min(first + 100, text.size());
    // Not into the middle of a character.
    for (int k = 0; k < 3 && first > 0 && (s[first] & 0xC0) == 0x80; ++k) --first;
    for (int k = 0; k < 3 && last < text.size() && (s[last] & 0xC0) == 0x80; ++k) ++last;
  }
  std::string shown = first > 0 ? "..." : "";
  for (size_t i = first; i < last;) {
    size_t length = SequenceLength(s, i, text.size());
    if (length == 0 || s[i] < 0x20 || s[i] == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      shown += {'\\', 'x', kHex[s[i] >> 4], kHex[s[i] & 0xF]};
      ++i;
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  if (last < text.size()) shown += "...";
  return shown;
}

namespace {

// The code unit of "_xHHHH_" at `at`, or -1.
int EscapeAt(const std::string& text, size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
    return -1;
  int unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void DecodeXmlEscapes(std::string& text) {
  // XML 1.0, 2.11: a carriage return and line feed, or a carriage return alone, is one line
  // feed to the reader (Excel writes CHAR(10)'s result as a carriage return and line feed);
  // a carriage return the text holds comes escaped, as "_x000D_".
  if (text.find('\r') != std::string::npos) {
    std::string read;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r') {
        read += text[i];
        continue;
      }
      read += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    text = std::move(read);
  }
  size_t at = text.find("_x");
  if (at == std::string::npos) return;
  std::string out(text, 0, at);
  while (at < text.size()) {
    int unit = EscapeAt(text, at);
    if (unit < 0) {
      out += text[at++];
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int low = EscapeAt(text, at + 7);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 14;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {  // a lone surrogate is no character: left as written
      out.append(text, at, 7);
    } else {
      AppendUtf8(out, static_cast<char32_t>(unit));
    }
    at += 7;
  }
  text = std::move(out);
}

}  // namespace corvatel
