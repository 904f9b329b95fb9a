// ParseXml on orcus's SAX parser: the fast one, where Debian packages orcus.
//
// orcus parses a document held whole in memory. A streamed one is parsed piece by piece: each
// piece ends just before a '<' that starts markup, or within text (never within an entity), and
// goes to a parser of its own behind the start tags of the elements still open, which the
// handler is not told of again. '<' stands for nothing but markup outside comments, CDATA
// sections and processing instructions, whose ends are looked for explicitly.
#include <string.h>  // memmem, memrchr

#include <algorithm>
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

  // The next `count` elements started are the ones already open, opened again for a new piece.
  void Reopen(size_t count) { reopened_ = count; }

  void attribute(const orcus::sax::parser_attribute& attribute) {
    std::string_view value = attribute.value;
    if (attribute.transient) value = copies_.emplace_back(attribute.value);
    attributes_.items_.emplace_back(attribute.name, value);
  }
  void attribute(std::string_view, std::string_view) {}  // of a declaration: not needed
  void start_element(const orcus::sax::parser_element& element) {
    if (reopened_ > 0) {
      --reopened_;
      return;
    }
    open_.push_back({std::string(element.ns), std::string(element.name)});
    opened_any_ = true;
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
  bool root_closed() const { return opened_any_ && open_.empty(); }
  // "<x:worksheet><x:sheetData>": the start tags of the elements open.
  std::string OpenTags() const {
    std::string tags;
    for (const Open& open : open_)
      tags += "<" + (open.ns.empty() ? "" : open.ns + ":") + open.name + ">";
    return tags;
  }
  void characters(std::string_view text, bool) { handler_.Text(text); }

 private:
  XmlHandler& handler_;
  XmlAttributes attributes_;
  std::deque<std::string> copies_;
  struct Open {
    std::string ns, name;
  };
  std::vector<Open> open_;
  size_t reopened_ = 0;
  bool opened_any_ = false;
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

namespace corvatel {
namespace {

// Where text from `from` to the end may be cut: at the end, or before an entity left open there.
size_t TextCut(std::string_view held, size_t from) {
  size_t amp = held.rfind('&');
  if (amp == std::string_view::npos || amp < from) return held.size();
  return held.find(';', amp) == std::string_view::npos ? amp : held.size();
}

// Where the bytes held may be cut for a piece: before the last '<' outside comments, CDATA
// sections and processing instructions, or, when what follows it is a whole tag and then text,
// after that text (before an entity it ends in). 0 when no cut is possible yet.
size_t Cut(std::string_view held) {
  const char* begin = held.data();
  size_t clear = 0;  // where the last comment, CDATA section or instruction ended
  for (;;) {
    const char* bang = static_cast<const char*>(memmem(begin + clear, held.size() - clear, "<!", 2));
    const char* question =
        static_cast<const char*>(memmem(begin + clear, held.size() - clear, "<?", 2));
    const char* special = !bang ? question : !question ? bang : std::min(bang, question);
    if (!special) break;
    size_t at = static_cast<size_t>(special - begin);
    std::string_view rest = held.substr(at);
    std::string_view end = rest.starts_with("<!--")        ? "-->"
                           : rest.starts_with("<![CDATA[") ? "]]>"
                           : rest[1] == '?'                ? "?>"
                                                           : ">";
    if (rest.size() < 9 && !rest.starts_with("<!--") && !rest.starts_with("<?"))
      return at;  // too short yet to tell which
    size_t close = rest.find(end, rest.starts_with("<!--") ? 4 : 2);
    if (close == std::string_view::npos) return at;
    clear = at + close + end.size();
  }
  const char* last = static_cast<const char*>(memrchr(begin + clear, '<', held.size() - clear));
  if (!last) return TextCut(held, clear);
  size_t at = static_cast<size_t>(last - begin);
  // The tag at `at` and the text after it, when the tag is whole.
  char quote = 0;
  for (size_t i = at + 1; i < held.size(); ++i) {
    char c = held[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return TextCut(held, i + 1);
    }
  }
  return at;
}

// Parses `piece` behind the start tags of the elements open; byte offsets in messages count
// from the document's start, `before` bytes before the piece.
void ParsePiece(std::string_view piece, size_t before, XmlParseAdapter& adapter,
                const std::string& where) {
  std::string document = adapter.OpenTags();
  size_t reopened = document.size();
  document.append(piece);
  adapter.Reopen(std::count(document.begin(), document.begin() + reopened, '<'));
  try {
#ifdef CORVATEL_ORCUS_STRING_VIEW
    orcus::sax_parser<XmlParseAdapter> parser(document, adapter);
#else
    orcus::sax_parser<XmlParseAdapter> parser(document.data(), document.size(), adapter);
#endif
    parser.parse();
  } catch (const orcus::parse_error& e) {
    size_t offset = static_cast<size_t>(std::max<std::ptrdiff_t>(e.offset(), reopened));
    std::string at = std::to_string(before + offset - reopened);
    // orcus's text ends in the offset within the piece: the document's instead.
    std::string what = e.what();
    if (size_t own = what.rfind("(offset="); own != std::string::npos)
      what = what.substr(0, own) + "(offset=" + at + ")";
    throw FileFormatError(where + " is not well-formed XML (at byte " + at + ": " +
                          ShowText(what) + ")");
  }
}

}  // namespace

void ParseXml(const XmlSource& source, XmlHandler& handler, const std::string& where) {
  constexpr size_t kPiece = size_t{1} << 18;
  XmlParseAdapter adapter(handler);
  std::string held;
  size_t before = 0;  // the document's bytes parsed, before those held
  bool started = false, ended = false;
  while (!ended && !adapter.root_closed()) {
    size_t have = held.size();
    held.resize(have + kPiece);
    size_t got = source(held.data() + have, kPiece);
    held.resize(have + got);
    ended = got == 0;
    if (!started) {
      if (!ended && held.size() < 3) continue;
      if (std::string_view(held).starts_with("\xEF\xBB\xBF")) held.erase(0, 3);  // a byte-order mark
      started = true;
    }
    if (adapter.all_closed() && !ended) {  // before the root: white space, declarations
      size_t text = held.find_first_not_of(" \t\r\n");
      if (text == std::string::npos) text = held.size();
      held.erase(0, text);
      before += text;
    }
    size_t cut = ended ? held.size() : Cut(held);
    if (cut == 0 && !ended) continue;
    ParsePiece(std::string_view(held).substr(0, cut), before, adapter, where);
    held.erase(0, cut);
    before += cut;
  }
  if (!adapter.all_closed())
    throw FileFormatError(where + " is not well-formed XML (it ends inside an element)");
}

}  // namespace corvatel
