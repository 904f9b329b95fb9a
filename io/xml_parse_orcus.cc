// ParseXml on orcus's SAX parser: the fast one, where Debian packages orcus.
#include <deque>
#include <string>
#include <vector>

#include <orcus/sax_parser.hpp>

#include "io/utf8.h"
#include "io/xml_parse.h"
#include "io/zip_archive.h"

namespace corvatel {

#ifdef CORVATEL_ORCUS_STRING_VIEW
using MalformedXml = orcus::malformed_xml_error;
#else
using MalformedXml = orcus::sax::malformed_xml_error;
#endif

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
      throw MalformedXml("the closing tag does not match the open element", element.begin_pos);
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
#ifdef CORVATEL_ORCUS_STRING_VIEW
    orcus::sax_parser<XmlParseAdapter> parser(content, adapter);
#else
    orcus::sax_parser<XmlParseAdapter> parser(content.data(), content.size(), adapter);
#endif
    parser.parse();
  } catch (const orcus::parse_error& e) {
    throw FileFormatError(where + " is not well-formed XML (at byte " + std::to_string(e.offset()) +
                          ": " + ShowText(e.what()) + ")");
  }
  if (!adapter.all_closed())
    throw FileFormatError(where + " is not well-formed XML (it ends inside an element)");
}

}  // namespace corvatel
