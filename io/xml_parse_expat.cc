// ParseXml on expat: for builds without orcus (vcpkg on Windows has expat, not orcus). Expat
// checks well-formedness itself, closing tags included; it loads no external entity and limits
// entity expansion. It may hand one text over in several pieces, which the readers append.
// Exceptions of the handler cannot pass through expat's C frames: they are caught in the
// callback, the parser is stopped, and the exception is thrown again once it has returned.
#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "io/utf8.h"
#include "io/xml_parse.h"
#include "io/zip_archive.h"

namespace corvatel {

namespace {

// "x:row" and "row" alike.
std::string_view LocalName(const XML_Char* name) {
  std::string_view text(name);
  size_t colon = text.find(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

}  // namespace

class XmlParseAdapter {
 public:
  XmlParseAdapter(XML_Parser parser, XmlHandler& handler) : parser_(parser), handler_(handler) {}

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<XmlParseAdapter*>(data);
    self->Guard([&] {
      self->attributes_.items_.clear();
      for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
        self->attributes_.items_.emplace_back(LocalName(a[0]), std::string_view(a[1]));
      self->handler_.Start(LocalName(name), self->attributes_);
    });
  }
  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* self = static_cast<XmlParseAdapter*>(data);
    self->Guard([&] { self->handler_.End(LocalName(name)); });
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<XmlParseAdapter*>(data);
    self->Guard([&] { self->handler_.Text(std::string_view(text, static_cast<size_t>(length))); });
  }

  void RethrowIfFailed() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  template <class F>
  void Guard(F&& call) {
    if (failure_) return;
    try {
      call();
    } catch (...) {
      failure_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  XML_Parser parser_;
  XmlHandler& handler_;
  XmlAttributes attributes_;
  std::exception_ptr failure_;
};

namespace {

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

// A parser whose callbacks go through `adapter`, made here, to `handler`.
Parser MakeParser(XmlHandler& handler, std::optional<XmlParseAdapter>& adapter) {
  Parser parser(XML_ParserCreate("UTF-8"));
  if (!parser) throw std::bad_alloc();
  adapter.emplace(parser.get(), handler);
  XML_SetUserData(parser.get(), &*adapter);
  XML_SetElementHandler(parser.get(), XmlParseAdapter::OnStart, XmlParseAdapter::OnEnd);
  XML_SetCharacterDataHandler(parser.get(), XmlParseAdapter::OnText);
  return parser;
}

// After XML_Parse or XML_ParseBuffer: the handler's exception, or the parser's complaint.
void Check(XML_Parser parser, XML_Status status, const XmlParseAdapter& adapter,
           const std::string& where) {
  adapter.RethrowIfFailed();
  if (status == XML_STATUS_OK) return;
  XML_Error error = XML_GetErrorCode(parser);
  if (error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
      error == XML_ERROR_PARTIAL_CHAR)
    throw FileFormatError(where + " is not well-formed XML (it ends inside an element)");
  throw FileFormatError(where + " is not well-formed XML (at byte " +
                        std::to_string(XML_GetCurrentByteIndex(parser)) + ": " +
                        ShowText(XML_ErrorString(error)) + ")");
}

}  // namespace

void ParseXml(std::string_view content, XmlHandler& handler, const std::string& where) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
  std::optional<XmlParseAdapter> adapter;
  Parser parser = MakeParser(handler, adapter);

  // XML_Parse takes an int length: a large part goes in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  do {
    size_t length = std::min(content.size(), kPiece);
    bool last = length == content.size();
    XML_Status status = XML_Parse(parser.get(), content.data(), static_cast<int>(length),
                                  last ? XML_TRUE : XML_FALSE);
    Check(parser.get(), status, *adapter, where);
    content.remove_prefix(length);
  } while (!content.empty());
}

void ParseXml(const XmlSource& source, XmlHandler& handler, const std::string& where) {
  std::optional<XmlParseAdapter> adapter;
  Parser parser = MakeParser(handler, adapter);
  constexpr int kPiece = 1 << 18;
  bool first = true;
  for (;;) {
    char* buffer = static_cast<char*>(XML_GetBuffer(parser.get(), kPiece));
    if (!buffer) throw std::bad_alloc();
    size_t got = source(buffer, kPiece);
    if (first && got >= 3 && std::string_view(buffer, 3) == "\xEF\xBB\xBF") {  // a byte-order mark
      std::memmove(buffer, buffer + 3, got - 3);
      got -= 3;
    }
    first = false;
    XML_Status status =
        XML_ParseBuffer(parser.get(), static_cast<int>(got), got == 0 ? XML_TRUE : XML_FALSE);
    Check(parser.get(), status, *adapter, where);
    if (got == 0) return;
  }
}

}  // namespace corvatel
