#include "io/xml_parse.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <orcus/sax_parser.hpp>

#include "io/zip_archive.h"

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

int XmlAttributes::GetInt(std::string_view name, int fallback) const {
  std::optional<std::string_view> text = Get(name);
  if (!text) return fallback;
  int value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

// orcus hands over an element's attributes one by one before the element itself; they are
// gathered here and passed with the element. Values decoded from entities live in a scratch
// buffer of the parser, so they are copied; the others point into the document.
class XmlParseAdapter : public orcus::sax_handler {
 public:
  explicit XmlParseAdapter(XmlHandler& handler) : handler_(handler) {}

  void attribute(const orcus::sax::parser_attribute& attribute) {
    std::string_view value = attribute.value;
    if (attribute.transient) value = copies_.emplace_back(attribute.value);
    attributes_.items_.emplace_back(attribute.name, value);
  }
  void attribute(std::string_view, std::string_view) {}  // of a declaration: not needed
  void start_element(const orcus::sax::parser_element& element) {
    open_.push_back(element);
    handler_.Start(element.name, attributes_);
    attributes_.items_.clear();
    copies_.clear();
  }
  void end_element(const orcus::sax::parser_element& element) {
    // orcus's plain parser does not match closing tags to opening ones; a damaged part must
    // not pass for a shorter one.
    if (open_.empty() || open_.back().name != element.name || open_.back().ns != element.ns)
      throw orcus::sax::malformed_xml_error("the closing tag does not match the open element",
                                            element.begin_pos);
    open_.pop_back();
    handler_.End(element.name);
  }
  bool all_closed() const { return open_.empty(); }
  void characters(std::string_view text, bool) { handler_.Text(text); }

 private:
  XmlHandler& handler_;
  XmlAttributes attributes_;
  std::deque<std::string> copies_;
  std::vector<orcus::sax::parser_element> open_;
};

void ParseXml(std::string_view content, XmlHandler& handler, const std::string& where) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
  XmlParseAdapter adapter(handler);
  try {
    orcus::sax_parser<XmlParseAdapter> parser(content.data(), content.size(), adapter);
    parser.parse();
  } catch (const orcus::parse_error& e) {
    throw FileFormatError(where + " is not well-formed XML (at byte " + std::to_string(e.offset()) +
                          ": " + ShowText(e.what()) + ")");
  }
  if (!adapter.all_closed())
    throw FileFormatError(where + " is not well-formed XML (it ends inside an element)");
}

}  // namespace corvatel
