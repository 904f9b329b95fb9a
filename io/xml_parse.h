// Parsing an XML document, held in memory or streamed in pieces, with orcus's SAX parser or
// expat: element starts with their
// attributes, element ends and character data, namespace prefixes left off names ("x:row" and
// "row" alike). Entities are decoded; the encoding is not checked here.
#ifndef CORVATEL_IO_XML_PARSE_H_
#define CORVATEL_IO_XML_PARSE_H_

#include <cstddef>
#include <functional>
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

// Where a document's bytes come from, piece by piece: fills up to `room` bytes at `into` and
// returns how many it wrote, 0 at the end.
using XmlSource = std::function<size_t(char* into, size_t room)>;

// Parses the document `source` gives, holding no more of it at a time than a piece or the
// element at hand needs. Throws as ParseXml on a document in memory does, byte offsets counted
// from the document's start; exceptions from the source and the handler pass through.
void ParseXml(const XmlSource& source, XmlHandler& handler, const std::string& where);

}  // namespace corvatel

#endif  // CORVATEL_IO_XML_PARSE_H_
