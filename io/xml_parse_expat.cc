// ParseXml on expat: for builds without orcus (vcpkg on Windows has expat, not orcus). Expat
// checks well-formedness itself, closing tags included; it loads no external entity and limits
// entity expansion. It may hand one text over in several pieces, which the readers append.
// Exceptions of the handler cannot pass through expat's C frames: they are caught in the
// callback, the parser is stopped, and the exception is thrown again once it has returned.
#include <expat.h>

#include <climits>
#include <exception>
#include <string>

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

void ParseXml(std::string_view content, XmlHandler& handler, const std::string& where) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) throw std::bad_alloc();
  struct Free {
    XML_Parser parser;
    ~Free() { XML_ParserFree(parser); }
  } free_parser{parser};
  XmlParseAdapter adapter(parser, handler);
  XML_SetUserData(parser, &adapter);
  XML_SetElementHandler(parser, XmlParseAdapter::OnStart, XmlParseAdapter::OnEnd);
  XML_SetCharacterDataHandler(parser, XmlParseAdapter::OnText);

  // XML_Parse takes an int length: a large part goes in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  do {
    size_t length = std::min(content.size(), kPiece);
    bool last = length == content.size();
    XML_Status status =
        XML_Parse(parser, content.data(), static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
    adapter.RethrowIfFailed();
    if (status != XML_STATUS_OK) {
      XML_Error error = XML_GetErrorCode(parser);
      if (error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
          error == XML_ERROR_PARTIAL_CHAR)
        throw FileFormatError(where + " is not well-formed XML (it ends inside an element)");
      throw FileFormatError(where + " is not well-formed XML (at byte " +
                            std::to_string(XML_GetCurrentByteIndex(parser)) + ": " +
                            ShowText(XML_ErrorString(error)) + ")");
    }
    content.remove_prefix(length);
  } while (!content.empty());
}

}  // namespace corvatel
