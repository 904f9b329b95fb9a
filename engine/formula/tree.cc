#include "engine/formula/tree.h"

#include <cctype>
#include <utility>
#include <vector>

#include "host/cell_value.h"

namespace corvatel::engine {

namespace {

int Resolve(Coordinate c, int origin) { return c.absolute ? c.value : origin + c.value; }

std::string CoordinateText(Coordinate c, int at, bool column) {
  std::string text = c.absolute ? "$" : "";
  return text + (column ? cells::ColumnLetters(at) : std::to_string(at));
}

// How tightly an operation binds, as the parser reads them: comparisons loosest, then "&", "+"
// and "-", "*" and "/", "^", "%", a sign, intersection and the range operator; a value, a
// reference, a function or an array binds tightest. A union stands only in parentheses.
enum Level : int {
  kUnionLevel = 0,
  kComparison,
  kConcatenation,
  kAdditive,
  kMultiplicative,
  kPowerLevel,
  kPercentLevel,
  kSign,
  kIntersection,
  kRangeLevel,
  kPrimary,
};

int LevelOf(const Node& node) {
  if (node.kind == Node::Kind::kUnary) return node.op == Operator::kPercent ? kPercentLevel : kSign;
  if (node.kind != Node::Kind::kBinary) return kPrimary;
  switch (node.op) {
    case Operator::kRange:
      return kRangeLevel;
    case Operator::kIntersect:
      return kIntersection;
    case Operator::kUnion:
      return kUnionLevel;
    case Operator::kPower:
      return kPowerLevel;
    case Operator::kMultiply:
    case Operator::kDivide:
      return kMultiplicative;
    case Operator::kAdd:
    case Operator::kSubtract:
      return kAdditive;
    case Operator::kConcat:
      return kConcatenation;
    default:
      return kComparison;
  }
}

// Writes a tree as formula text: `grouped`, every operation in parentheses of its own, which
// shows how the operators group (for tests); otherwise with only the parentheses the grammar
// needs, which the parser reads back to the same tree however long an operator chain is.
class Writer {
 public:
  Writer(int row, int column, bool grouped, std::string& out)
      : row_(row), column_(column), grouped_(grouped), out_(out) {}

  void Write(const Node& node, int least = kComparison);

 private:
  // The node where the grammar wants an operation binding at least `least`: in parentheses
  // when it binds looser, or when it is a value or an array standing where only a reference can
  // continue an intersection ("A1 (5)").
  void Operand(const Node& node, int least, bool after_intersection = false) {
    bool literal = node.kind == Node::Kind::kLiteral || node.kind == Node::Kind::kArray;
    // A union writes its own parentheses.
    bool union_list = !grouped_ && LevelOf(node) == kUnionLevel;
    bool wrap =
        (after_intersection && literal) || (!grouped_ && !union_list && LevelOf(node) < least);
    if (wrap) out_ += "(";
    Write(node);
    if (wrap) out_ += ")";
  }

  int row_, column_;
  bool grouped_;
  std::string& out_;
};

void Writer::Write(const Node& node, int least) {
  (void)least;
  std::string& out = out_;
  const int row = row_, column = column_;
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
      if (node.called) {
        out += "(";
        for (size_t i = 0; i < node.children.size(); ++i) {
          if (i) out += ",";
          Operand(node.children[i], kComparison);
        }
        out += ")";
      }
      return;
    case Node::Kind::kParameter:
      out += node.text;
      return;
    case Node::Kind::kCall:
      Write(node.children[0]);
      out += "(";
      for (size_t i = 1; i < node.children.size(); ++i) {
        if (i > 1) out += ",";
        Operand(node.children[i], kComparison);
      }
      out += ")";
      return;
    case Node::Kind::kFunction:
      out += node.text + "(";
      for (size_t i = 0; i < node.children.size(); ++i) {
        if (i) out += ",";
        Operand(node.children[i], kComparison);
      }
      out += ")";
      return;
    case Node::Kind::kUnary:
      if (grouped_) out += "(";
      if (node.op == Operator::kPercent) {
        Operand(node.children[0], kPercentLevel);
        out += "%";
      } else {
        out += OperatorText(node.op);
        Operand(node.children[0], kSign);
      }
      if (grouped_) out += ")";
      return;
    case Node::Kind::kBinary: {
      if (node.op == Operator::kUnion && !grouped_) {
        // (A1,B2,C3): the union's left side written as one list, however long.
        std::vector<const Node*> items{&node.children[1]};
        const Node* left = &node.children[0];
        while (left->kind == Node::Kind::kBinary && left->op == Operator::kUnion) {
          items.push_back(&left->children[1]);
          left = &left->children[0];
        }
        items.push_back(left);
        out += "(";
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
          if (item != items.rbegin()) out += ",";
          Operand(**item, kComparison);
        }
        out += ")";
        return;
      }
      // Every binary operator groups to the left: the left side binds at least as tightly, the
      // right side more tightly.
      const int level = LevelOf(node);
      if (grouped_) out += "(";
      Operand(node.children[0], level);
      out += OperatorText(node.op);
      // Sheet1!A1:B2 or Sheet1:Sheet3!A1 written together is one reference, which a range
      // operator between two operands is not.
      if (node.op == Operator::kRange) out += " ";
      Operand(node.children[1], level + 1, node.op == Operator::kIntersect);
      if (grouped_) out += ")";
      return;
    }
    case Node::Kind::kArray:
      out += "{";
      for (size_t i = 0; i < node.children.size(); ++i) {
        if (i) out += i % node.columns == 0 ? ";" : ",";
        Write(node.children[i]);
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
  Writer(row, column, false, out).Write(node);
  return out;
}

std::string GroupedFormulaText(const Node& node, int row, int column) {
  std::string out;
  Writer(row, column, true, out).Write(node);
  return out;
}

}  // namespace corvatel::engine
