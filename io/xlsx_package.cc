#include "io/xlsx_package.h"

#include <algorithm>
#include <new>
#include <optional>

#include "io/utf8.h"

namespace corvatel {

std::string Where(const ZipArchive& zip, const std::string& part) {
  return zip.file().string() + ", part " + part;
}

namespace {

// Parts up to this size are inflated whole, by an inflater several times faster than the
// streaming one; larger parts, and parts that misstate their size, are streamed, so that what
// reading them holds follows their cells rather than their size.
constexpr size_t kWholePartBytes = size_t{32} << 20;

}  // namespace

// A part too large for the memory left is refused like a damaged one, naming the file. A large
// part is inflated piece by piece into the parser. Whatever the handler or the parser made of
// the bytes, a part that is damaged or over the limit is told as such, as it would be had the
// part been read whole before parsing it.
void ParsePart(const ZipArchive& zip, const std::string& part, size_t limit, XmlHandler& handler) {
  try {
    if (std::optional<PartContent> whole = zip.ReadWhole(part, std::min(limit, kWholePartBytes))) {
      ParseXml(whole->view(), handler, Where(zip, part));
      return;
    }
    PartStream stream = zip.Open(part, limit);
    try {
      ParseXml([&](char* into, size_t room) { return stream.Read(into, room); }, handler,
               Where(zip, part));
    } catch (...) {
      stream.CheckRest();
      throw;
    }
    stream.CheckRest();  // the bytes after the document's end, for the checksum
  } catch (const std::bad_alloc&) {
    throw FileFormatError(Where(zip, part) +
                          ": there is not enough memory to read it; the workbook is too large "
                          "for this computer, or damaged");
  }
}

std::string NotUtf8(std::string_view what, std::string_view text, size_t bad) {
  return std::string(what) + " \"" + ShowText(text, bad) + "\" is not UTF-8 text (at its byte " +
         std::to_string(bad + 1) + ", " + ShowText(text.substr(bad, 1)) + ")";
}

void RequireUtf8Name(const std::filesystem::path& file, std::string_view what,
                     std::string_view name) {
  if (size_t bad = FindInvalidUtf8(name); bad != std::string_view::npos)
    throw FileFormatError(file.string() + ": the workbook is damaged: " + NotUtf8(what, name, bad));
}

std::string ResolvePart(const std::string& folder, const std::string& target) {
  std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string resolved;
  for (const std::string& piece : parts) resolved += (resolved.empty() ? "" : "/") + piece;
  return resolved;
}

std::string FolderOf(const std::string& part) {
  size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

std::string RelsOf(const std::string& part) {
  return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

namespace {

class RelsHandler : public XmlHandler {
 public:
  std::vector<Relationship> relationships;
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "Relationship") return;
    auto id = attributes.Get("Id");
    auto type = attributes.Get("Type");
    auto target = attributes.Get("Target");
    if (id && target)
      relationships.push_back(
          {std::string(*id), std::string(type.value_or("")), std::string(*target)});
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

}  // namespace

std::vector<Relationship> ReadRelationships(const ZipArchive& zip, const std::string& part) {
  RelsHandler rels;
  if (zip.Has(RelsOf(part))) ParsePart(zip, RelsOf(part), kMaxPartBytes, rels);
  return std::move(rels.relationships);
}

}  // namespace corvatel
