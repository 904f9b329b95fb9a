#include "engine/formula/tree.h"

#include <cctype>
#include <utility>

#include "host/cell_value.h"

namespace corvatel::engine {

namespace {

int Resolve(Coordinate c, int origin) { return c.absolute ? c.value : origin + c.value; }

std::string CoordinateText(Coordinate c, int at, bool column) {
  std::string text = c.absolute ? "$" : "";
  return text + (column ? cells::ColumnLetters(at) : std::to_string(at));
}

void Write(const Node& node, int row, int column, std::string& out) {
  switch (node.kind) {
    case Node::Kind::kLiteral:
      if (node.value.is_text()) {
        out += '"';
        for (char c : node.value.text()) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        out += '"';
      } else if (node.value.is_number()) {
        out += cells::NumberText(node.value.number());
      } else if (node.value.is_boolean()) {
        out += node.value.boolean() ? "TRUE" : "FALSE";
      } else if (node.value.is_error()) {
        out += ErrorText(node.value.error());
      }
      return;
    case Node::Kind::kMissing:
      return;
    case Node::Kind::kReference: {
      auto range = Place(node.ref, row, column);
      if (!range) {
        out += "#REF!";
        return;
      }
      if (!node.ref.sheet.empty()) out += SheetPrefix(node.ref.sheet);
      const WrittenReference& r = node.ref;
      if (r.whole_columns) {
        out += CoordinateText(r.first_column, range->first_column, true) + ":" +
               CoordinateText(r.last_column, range->last_column, true);
      } else if (r.whole_rows) {
        out += CoordinateText(r.first_row, range->first_row, false) + ":" +
               CoordinateText(r.last_row, range->last_row, false);
      } else {
        int r1 = Resolve(r.first_row, row), c1 = Resolve(r.first_column, column);
        int r2 = Resolve(r.last_row, row), c2 = Resolve(r.last_column, column);
        out += CoordinateText(r.first_column, c1, true) + CoordinateText(r.first_row, r1, false);
        if (r1 != r2 || c1 != c2 || r.first_row != r.last_row || r.first_column != r.last_column)
          out +=
              ":" + CoordinateText(r.last_column, c2, true) + CoordinateText(r.last_row, r2, false);
      }
      return;
    }
    case Node::Kind::kName:
      if (!node.ref.sheet.empty()) out += SheetPrefix(node.ref.sheet);
      out += node.text;
      return;
    case Node::Kind::kThreeD:
    case Node::Kind::kExternal:
    case Node::Kind::kStructured:
      out += node.text;
      return;
    case Node::Kind::kFunction:
      out += node.text + "(";
      for (size_t i = 0; i < node.children.size(); ++i) {
        if (i) out += ",";
        Write(node.children[i], row, column, out);
      }
      out += ")";
      return;
    case Node::Kind::kUnary:
      out += "(";
      if (node.op == Operator::kPercent) {
        Write(node.children[0], row, column, out);
        out += "%";
      } else {
        out += OperatorText(node.op);
        Write(node.children[0], row, column, out);
      }
      out += ")";
      return;
    case Node::Kind::kBinary:
      out += "(";
      Write(node.children[0], row, column, out);
      out += OperatorText(node.op);
      // Sheet1!A1:B2 or Sheet1:Sheet3!A1 written together is one reference, which a range
      // operator between two operands is not.
      if (node.op == Operator::kRange) out += " ";
      Write(node.children[1], row, column, out);
      out += ")";
      return;
    case Node::Kind::kArray:
      out += "{";
      for (size_t i = 0; i < node.children.size(); ++i) {
        if (i) out += i % node.columns == 0 ? ";" : ",";
        Write(node.children[i], row, column, out);
      }
      out += "}";
      return;
  }
}

}  // namespace

std::optional<cells::RangeAddress> Place(const WrittenReference& ref, int row, int column) {
  int r1 = Resolve(ref.first_row, row), r2 = Resolve(ref.last_row, row);
  int c1 = Resolve(ref.first_column, column), c2 = Resolve(ref.last_column, column);
  if (r1 < 1 || r2 < 1 || c1 < 1 || c2 < 1 || r1 > cells::kMaxRows || r2 > cells::kMaxRows ||
      c1 > cells::kMaxColumns || c2 > cells::kMaxColumns)
    return std::nullopt;
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  return cells::RangeAddress{r1, c1, r2, c2};
}

// Unquoted only where the lexer reads the name back as a sheet: a name's characters, not
// starting with a digit or ".".
std::string SheetPrefix(const std::string& sheet) {
  bool plain = !sheet.empty();
  for (size_t i = 0; i < sheet.size() && plain; ++i) {
    auto byte = static_cast<unsigned char>(sheet[i]);
    bool letter = std::isalpha(byte) || sheet[i] == '_' || sheet[i] == '\\' || byte >= 0x80;
    plain = i == 0 ? letter : letter || std::isdigit(byte) || sheet[i] == '.' || sheet[i] == '?';
  }
  if (plain) return sheet + "!";
  std::string quoted = "'";
  for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'!";
}

std::string FormulaText(const Node& node, int row, int column) {
  std::string out;
  Write(node, row, column, out);
  return out;
}

}  // namespace corvatel::engine
