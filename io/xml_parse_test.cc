// A document streamed in pieces, however small and wherever they cut it, is parsed as it is
// whole. Built into xlsx_test and xlsx_expat_test, so each case holds for both XML parsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "io/xml_parse.h"
#include "io/zip_archive.h"

namespace corvatel {
namespace {

// Every event as text, texts in pieces joined, as the readers join them.
class Log : public XmlHandler {
 public:
  std::string events;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    events += "<" + std::string(name);
    for (std::string_view key : {"r", "t"})
      if (auto value = attributes.Get(key)) events += " " + std::string(key) + "=" + std::string(*value);
    events += ">";
  }
  void End(std::string_view name) override { events += "</" + std::string(name) + ">"; }
  void Text(std::string_view text) override { events += text; }
};

std::string Whole(const std::string& document) {
  Log log;
  try {
    ParseXml(std::string_view(document), log, "doc");
  } catch (const FileFormatError& e) {
    log.events += std::string("!") + e.what();
  }
  return log.events;
}

std::string InPieces(const std::string& document, size_t piece) {
  Log log;
  size_t at = 0;
  try {
    ParseXml(
        [&](char* into, size_t room) {
          size_t n = std::min({piece, room, document.size() - at});
          std::memcpy(into, document.data() + at, n);
          at += n;
          return n;
        },
        log, "doc");
  } catch (const FileFormatError& e) {
    log.events += std::string("!") + e.what();
  }
  return log.events;
}

TEST(XmlParseTest, ADocumentInPiecesIsParsedAsItIsWhole) {
  const std::string documents[] = {
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"u\"><x:sheetData>"
      "<x:row r=\"1\"><x:c r=\"A1\" t=\"str\"><x:v>a &amp; b &lt; c</x:v></x:c></x:row>"
      "<!-- a <comment> with < and > --><x:row r=\"2\"><x:c r=\"B2\"><x:v><![CDATA[<1>]]></x:v>"
      "</x:c></x:row>" + std::string(300, ' ') +
          "<x:row r=\"3\"><x:c r=\"C3\" t=\"a>b\"><x:v>&#x41;&#66;</x:v></x:c></x:row>"
          "</x:sheetData></x:worksheet>\n",
      "<a><b>text</a>",             // a closing tag that matches no open element
      "<a><?pi <in> ?><b/></a>",    // an instruction within the document
      "<a><b t=\"1\">text</b>",     // ends inside an element
  };
  for (const std::string& document : documents) {
    std::string whole = Whole(document);
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{64}, size_t{1} << 20}) {
      SCOPED_TRACE(document.substr(0, 40) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(InPieces(document, piece), whole);
    }
  }
}

}  // namespace
}  // namespace corvatel
