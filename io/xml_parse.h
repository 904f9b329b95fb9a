// Parsing an XML document held in memory with orcus's SAX parser: element starts with their
// attributes, element ends and character data, namespace prefixes left off names ("x:row" and
// "row" alike). Entities are decoded; the encoding is not checked here.
//
// Also the UTF-8 checks the readers apply to the text they read: XML text must be UTF-8, and
// the CSV reader holds its files to the same. A reader checks where it can name the place at
// fault (a cell, a line and column), and quotes text in messages through ShowText, so that no
// message ever carries bytes that are not UTF-8.
#ifndef CORVATEL_IO_XML_PARSE_H_
#define CORVATEL_IO_XML_PARSE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvatel {

class XmlAttributes {
 public:
  // The value of the attribute `name` (prefix ignored), if the element has it.
  std::optional<std::string_view> Get(std::string_view name) const {
    for (const auto& [key, value] : items_)
      if (key == name) return value;
    return std::nullopt;
  }
  // The value read as a whole number, or `fallback` when absent or not a number.
  int GetInt(std::string_view name, int fallback) const;

 private:
  friend class XmlParseAdapter;
  std::vector<std::pair<std::string_view, std::string_view>> items_;
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view text) = 0;
};

// Parses `content`. Throws FileFormatError naming `where` and the byte offset when the XML is
// malformed; exceptions from the handler pass through.
void ParseXml(std::string_view content, XmlHandler& handler, const std::string& where);

// The offset of the first byte of `text` that does not begin a well-formed UTF-8 sequence
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a
// byte C0, C1 or F5 to FF, a sequence cut short), or npos when the whole text is UTF-8.
size_t FindInvalidUtf8(std::string_view text);

// `text` as a message quotes it: UTF-8 characters as they are, control characters and every
// byte that is not UTF-8 as \xNN (so "\xC3(" for the bytes C3 28). Text over 120 bytes is cut
// to about 100 around the byte `at`, with "..." where something was left out.
std::string ShowText(std::string_view text, size_t at = 0);

}  // namespace corvatel

#endif  // CORVATEL_IO_XML_PARSE_H_
