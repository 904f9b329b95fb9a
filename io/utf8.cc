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

}  // namespace corvatel
