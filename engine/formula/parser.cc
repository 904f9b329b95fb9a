/*
 * Turns a token list into an expression tree by recursive descent, and can also move the
 * references in a formula's text without building a tree. Each precedence level is a method that
 * reads its operands with the next tighter one, from Comparison down to Primary; Primary comes
 * back to Expression for parentheses and arguments. They share the cursor at_ and rely on the kEnd
 * token that Tokenize puts last. Two limits guard the stack: depth_ counts nesting in the text,
 * and a node's height counts levels of the tree. A formula that cannot be parsed ends in a
 * ParseError.
 */
#include "engine/formula/parser.h"

#include <algorithm>
#include <optional>

#include "cells/range_address.h"
#include "engine/formula/table_reference.h"

namespace corvatel::engine {

namespace {

using TK = Token::Kind;

// Relative coordinates become offsets from the formula's cell.
Coordinate Place(Coordinate written, int origin) {
  // For a formula in row 8, a relative row 5 becomes -3 and $5 stays 5. The rows of C:E and the
  // columns of 3:7 are absolute, so they stay too.
  if (!written.absolute) written.value -= origin;
  return written;
}

class Parser {
 public:
  Parser(std::string_view formula, const std::vector<Token>& tokens, int row, int column)
      : formula_(formula), tokens_(tokens), row_(row), column_(column) {}

  Node Run() {
    if (tokens_.front().kind == TK::kEnd) Fail(tokens_.front(), "the formula is empty");
    Node node = Expression();
    // In =1 2 the tree is complete after the 1, and the 2 is reported here. So is a comma at the
    // outermost level.
    if (Peek().kind != TK::kEnd) Fail(Peek(), "expected an operator or the end of the formula");
    return node;
  }

 private:
  const Token& Peek() const { return tokens_[at_]; }
  // There is no bounds check. Code that may take kEnd fails on it at once, so the cursor does not
  // run past the list.
  const Token& Take() { return tokens_[at_++]; }

  std::string Found(const Token& token) const {
    if (token.kind == TK::kEnd) return "the end of the formula";
    return "\"" + std::string(formula_.substr(token.position, token.length)) + "\"";
  }
  [[noreturn]] void Fail(const Token& token, const std::string& what) const {
    throw ParseError(formula_, token.position, what + ", found " + Found(token));
  }

  bool PeekOperator(Operator op) const { return Peek().kind == TK::kOperator && Peek().op == op; }

  Node Binary(Operator op, Node left, Node right, int position) const {
    Node node;
    node.kind = Node::Kind::kBinary;
    node.op = op;
    node.position = position;
    node.children.reserve(2);
    node.children.push_back(std::move(left));
    node.children.push_back(std::move(right));
    Grown(node);
    return node;
  }

  // A formula's tree is evaluated, bound and printed by walking it, a level of the stack for
  // each level of the tree, and operators chain without limit within Excel's 8,192 characters
  // (=0+0+...+0): a tree higher than this is refused, naming where it grows too high, rather than
  // overflow the stack.
  static constexpr int kMaxHeight = 1024;
  void Grown(Node& node) const {
    // The height is measured again at each wrap, so =1+2+3 costs one level for each "+". Loops
    // build such chains without any nesting, which depth_ cannot see.
    int below = 0;
    for (const Node& child : node.children) below = std::max(below, child.height);
    node.height = below + 1;
    if (node.height > kMaxHeight)
      throw ParseError(formula_, node.position,
                       "the formula's operations nest deeper than " + std::to_string(kMaxHeight) +
                           " levels (an operator chain or nesting that long is not computed)");
  }

  // Excel nests at most 64 levels of functions; far deeper text is refused before it
  // exhausts the stack.
  static constexpr int kMaxDepth = 256;
  struct Deeper {
    explicit Deeper(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxDepth)
        parser.Fail(parser.Peek(),
                    "the formula nests deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    ~Deeper() { --parser.depth_; }
    Parser& parser;
  };

  Node Expression() {
    // Each way back from Primary to the top goes through here, so counting here bounds the
    // recursion. The outermost expression is level 1: 255 nested parentheses pass, and the 256th
    // is refused.
    Deeper deeper(*this);
    return Comparison();
  }

  Node Comparison() {
    // All six comparisons share one level and group from the left: =1<2=TRUE is (1<2)=TRUE.
    Node left = Concatenation();
    for (;;) {
      if (Peek().kind != TK::kOperator) return left;
      Operator op = Peek().op;
      if (op != Operator::kEqual && op != Operator::kNotEqual && op != Operator::kLess &&
          op != Operator::kGreater && op != Operator::kLessEqual && op != Operator::kGreaterEqual)
        return left;
      // The operator is taken in a statement of its own because C++ does not fix the order in
      // which a call's arguments are evaluated, and the right operand must be read after it.
      int position = Take().position;
      left = Binary(op, std::move(left), Concatenation(), position);
    }
  }

  Node Concatenation() {
    Node left = Additive();
    while (PeekOperator(Operator::kConcat)) {
      int position = Take().position;
      left = Binary(Operator::kConcat, std::move(left), Additive(), position);
    }
    return left;
  }

  Node Additive() {
    // `left` grows with each turn, so =10-3-2 is (10-3)-2 = 5.
    Node left = Multiplicative();
    while (PeekOperator(Operator::kAdd) || PeekOperator(Operator::kSubtract)) {
      const Token& token = Take();
      left = Binary(token.op, std::move(left), Multiplicative(), token.position);
    }
    return left;
  }

  Node Multiplicative() {
    Node left = Power();
    while (PeekOperator(Operator::kMultiply) || PeekOperator(Operator::kDivide)) {
      const Token& token = Take();
      left = Binary(token.op, std::move(left), Power(), token.position);
    }
    return left;
  }

  Node Power() {
    // Powers group from the left, as in Excel: =2^3^2 is 8^2 = 64, not 2^9 = 512. Signs are read
    // further down and bind tighter, so =-2^2 is 4, and =2^-1 needs no special case.
    Node left = Percent();
    while (PeekOperator(Operator::kPower)) {
      int position = Take().position;
      left = Binary(Operator::kPower, std::move(left), Percent(), position);
    }
    return left;
  }

  Node Percent() {
    // A sign goes inside the percent: =-5% is (-5)%. Each further % wraps the one before, so 50%%
    // is 0.005.
    Node operand = Unary();
    while (PeekOperator(Operator::kPercent)) {
      Node node;
      node.kind = Node::Kind::kUnary;
      node.op = Operator::kPercent;
      node.position = Take().position;
      node.children.push_back(std::move(operand));
      Grown(node);
      operand = std::move(node);
    }
    return operand;
  }

  // Signs before an operand, read in a loop so that a long run of them (=----1) costs no stack.
  Node Unary() {
    std::vector<const Token*> signs;
    while (PeekOperator(Operator::kSubtract) || PeekOperator(Operator::kAdd))
      signs.push_back(&Take());
    Node operand = Intersection();
    // The signs are applied from last to first, as the one nearest the operand is innermost: -+1
    // is -(+1). Each still adds a level to the tree, so a very long run meets kMaxHeight.
    for (auto sign = signs.rbegin(); sign != signs.rend(); ++sign) {
      Node node;
      node.kind = Node::Kind::kUnary;
      node.op = (*sign)->op == Operator::kSubtract ? Operator::kNegate : Operator::kPlus;
      node.position = (*sign)->position;
      node.children.push_back(std::move(operand));
      Grown(node);
      operand = std::move(node);
    }
    return operand;
  }

  // A spaced token that can start a reference continues an intersection: "A1:C3 B2:B9".
  bool StartsIntersection() const {
    const Token& t = Peek();
    if (!t.spaced) return false;
    // A space before an operator, a comma or a literal is mere layout, so =A1 5 is left for Run to
    // refuse. Since "(" is in the list, SUM (A1) becomes the intersection of the name SUM with A1.
    switch (t.kind) {
      case TK::kReference:
      case TK::kName:
      case TK::kFunction:
      case TK::kOpenParen:
      case TK::kThreeD:
      case TK::kExternal:
      case TK::kStructured:
        return true;
      default:
        return false;
    }
  }

  Node Intersection() {
    Node left = Range();
    while (StartsIntersection()) {
      // Nothing is taken, as the space has no token; the node gets the position where its right
      // operand begins.
      int position = Peek().position;
      left = Binary(Operator::kIntersect, std::move(left), Range(), position);
    }
    return left;
  }

  Node Range() {
    // A colon between two plain cells is already inside one reference token; those that arrive
    // here join other operands, as in A1:INDEX(B:B,3). They bind tighter than the space of an
    // intersection.
    Node left = Primary();
    while (PeekOperator(Operator::kRange)) {
      int position = Take().position;
      left = Binary(Operator::kRange, std::move(left), Primary(), position);
    }
    return left;
  }

  Node Primary() {
    const Token& token = Peek();
    Node node;
    node.position = token.position;
    switch (token.kind) {
      case TK::kLiteral:
        Take();
        node.kind = Node::Kind::kLiteral;
        node.value = token.value;
        return node;
      case TK::kReference:
        Take();
        node.kind = Node::Kind::kReference;
        node.ref = token.ref;
        node.ref.first_row = Place(token.ref.first_row, row_);
        node.ref.last_row = Place(token.ref.last_row, row_);
        node.ref.first_column = Place(token.ref.first_column, column_);
        node.ref.last_column = Place(token.ref.last_column, column_);
        return node;
      case TK::kName:
        Take();
        node.kind = token.ref.sheet.empty() && IsParameter(token.text) ? Node::Kind::kParameter
                                                                       : Node::Kind::kName;
        node.text = token.text;
        node.ref.sheet = token.ref.sheet;
        return node;
      case TK::kThreeD:
      case TK::kExternal:
      case TK::kStructured:
        // Read here for its errors' positions in the formula; the workbook reads it again
        // when it finds the table.
        if (token.kind == TK::kStructured)
          ReadTableReference(formula_, token.position, token.position + token.length);
        Take();
        node.kind = token.kind == TK::kThreeD     ? Node::Kind::kThreeD
                    : token.kind == TK::kExternal ? Node::Kind::kExternal
                                                  : Node::Kind::kStructured;
        node.text = token.text;
        // A function another workbook defines, [1]!Tariff(A1): its arguments read as a call's.
        if (token.kind == TK::kExternal && Peek().kind == TK::kOpenParen && !Peek().spaced) {
          // A "(" after a space is left alone, because there it can open the right side of an
          // intersection.
          Take();
          node.called = true;
          Arguments(node, token.text);
        }
        return node;
      case TK::kFunction:
        return Calls(Function());
      case TK::kOpenParen:
        return Parenthesized();
      case TK::kOpenBrace:
        return ArrayConstant();
      default:
        Fail(token, "expected a value, a reference or a function");
    }
  }

  // _xlpm.x, _xlop.x: how Excel saves the names LET and LAMBDA bind (_xlop. a LAMBDA's optional
  // parameter, written [x]).
  static bool IsParameter(std::string_view text) {
    // The prefix is six characters long, and at least one more must follow it. FunctionKey merely
    // raises the case here, since it strips its own prefixes only from text longer than they are.
    if (text.size() <= 6) return false;
    std::string prefix = FunctionKey(text.substr(0, 6));
    return prefix == "_XLPM." || prefix == "_XLOP.";
  }

  // A call of a LAMBDA's value, the function's or the name's result, by a "(" right after it:
  // LAMBDA(x,x+1)(5), _xlpm.f(2) inside a LET, f(1)(2).
  Node Calls(Node callee) {
    while (Peek().kind == TK::kOpenParen && !Peek().spaced) {
      int position = Take().position;
      Node node;
      node.kind = Node::Kind::kCall;
      node.position = position;
      // The callee is the first child and the arguments follow it. In f(1)(2) the whole first call
      // becomes the callee of the second.
      node.children.push_back(std::move(callee));
      Arguments(node, "the call");
      // Needed although Arguments measures the node too: for an empty () it returns before doing
      // so.
      Grown(node);
      callee = std::move(node);
    }
    return callee;
  }

  Node Function() {
    const Token& token = Take();
    Node node;
    node.position = token.position;
    if (IsParameter(token.text)) {  // _xlpm.f(2): a LAMBDA a LET bound, called
      node.kind = Node::Kind::kCall;
      Node callee;
      callee.kind = Node::Kind::kParameter;
      callee.position = token.position;
      callee.text = token.text;
      node.children.push_back(std::move(callee));
      Arguments(node, token.text);
      Grown(node);
      return node;
    }
    node.kind = Node::Kind::kFunction;
    node.text = FunctionKey(token.text);
    // A function's name begins with a letter, once its _xlfn. prefix is gone ("_xlfn.2X(" names
    // none, and would print as the number 2 before a name).
    unsigned char first = node.text.empty() ? 0 : static_cast<unsigned char>(node.text[0]);
    if (!((first >= 'A' && first <= 'Z') || first == '_' || first >= 0x80))
      Fail(token, "a function's name begins with a letter");
    Arguments(node, token.text);
    return node;
  }

  // A call's arguments, after its "(" up to its ")", into `node`'s children.
  void Arguments(Node& node, const std::string& called) {
    // The "(" is already taken. F() has no children, but F(,) has two kMissing ones, since the
    // comma and the ")" each end an argument, empty or not.
    if (Peek().kind == TK::kCloseParen) {
      Take();
      return;
    }
    for (;;) {
      if (Peek().kind == TK::kComma || Peek().kind == TK::kCloseParen) {
        Node missing;
        missing.kind = Node::Kind::kMissing;
        missing.position = Peek().position;
        node.children.push_back(std::move(missing));
      } else {
        // Expression stops at a comma, so commas separate arguments; a union as one argument needs
        // its own parentheses, as in SUM((A1,B2)).
        node.children.push_back(Expression());
      }
      const Token& next = Take();
      if (next.kind == TK::kCloseParen) {
        Grown(node);
        return;
      }
      if (next.kind != TK::kComma)
        Fail(next, "expected \",\" or \")\" in the arguments of " + called);
    }
  }

  // (expr) or the union (A1:B2,D4).
  Node Parenthesized() {
    const Token& open = Take();
    // Parentheses leave no node of their own: (1+2) gives the node of the "+". Empty ones are
    // refused when Primary finds the ")".
    Node node = Expression();
    while (Peek().kind == TK::kComma) {
      int position = Take().position;
      node = Binary(Operator::kUnion, std::move(node), Expression(), position);
    }
    if (Peek().kind != TK::kCloseParen)
      Fail(Peek(),
           "expected \")\" to close the \"(\" at character " + std::to_string(open.position + 1));
    Take();
    return node;
  }

  // {1,2;3,4}: numbers (signed), texts, booleans and errors.
  Node ArrayConstant() {
    const Token& open = Take();
    Node node;
    node.kind = Node::Kind::kArray;
    node.position = open.position;
    // For {1,2;3,4} the ";" sets columns to 2 and rows to 1; the "}" then checks the second row's
    // count against 2 and makes rows 2. The children are 1, 2, 3, 4, row after row.
    int columns_in_row = 0;
    for (;;) {
      Node element;
      element.kind = Node::Kind::kLiteral;
      element.position = Peek().position;
      bool negative = false;
      // One sign is folded into the value, so the array holds literals only; a minus before
      // anything but a number is refused.
      if (PeekOperator(Operator::kSubtract) || PeekOperator(Operator::kAdd))
        negative = Take().op == Operator::kSubtract;
      const Token& token = Take();
      if (token.kind != TK::kLiteral || (negative && !token.value.is_number()))
        Fail(token, "expected a number, text, TRUE, FALSE or an error value in the array");
      element.value = negative ? Value::Number(-token.value.number()) : token.value;
      node.children.push_back(std::move(element));
      ++columns_in_row;
      const Token& separator = Take();
      if (separator.kind == TK::kComma) continue;
      if (separator.kind == TK::kSemicolon || separator.kind == TK::kCloseBrace) {
        if (node.rows == 0) node.columns = columns_in_row;
        if (columns_in_row != node.columns)
          Fail(separator,
               "every row of an array must have " + std::to_string(node.columns) + " values");
        ++node.rows;
        columns_in_row = 0;
        if (separator.kind == TK::kCloseBrace) return node;
        continue;
      }
      Fail(separator, "expected \",\", \";\" or \"}\" in the array");
    }
  }

  std::string_view formula_;
  const std::vector<Token>& tokens_;
  int row_, column_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

// Sign and binary forms share a text ("-" for kNegate and kSubtract), so the text alone does not
// identify the operator.
const char* OperatorText(Operator op) {
  switch (op) {
    case Operator::kNone:
      return "";
    case Operator::kNegate:
      return "-";
    case Operator::kPlus:
      return "+";
    case Operator::kPercent:
      return "%";
    case Operator::kRange:
      return ":";
    case Operator::kIntersect:
      return " ";
    case Operator::kUnion:
      return ",";
    case Operator::kPower:
      return "^";
    case Operator::kMultiply:
      return "*";
    case Operator::kDivide:
      return "/";
    case Operator::kAdd:
      return "+";
    case Operator::kSubtract:
      return "-";
    case Operator::kConcat:
      return "&";
    case Operator::kEqual:
      return "=";
    case Operator::kNotEqual:
      return "<>";
    case Operator::kLess:
      return "<";
    case Operator::kGreater:
      return ">";
    case Operator::kLessEqual:
      return "<=";
    case Operator::kGreaterEqual:
      return ">=";
  }
  return "";
}

std::string FunctionKey(std::string_view written) {
  // Prefixes can be stacked: _xlfn._xlws.SORT loses both. The loop runs until a pass strips
  // nothing, and text no longer than a prefix is kept, so stripping does not leave an empty name.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (std::string_view prefix : {"_xlfn.", "_xlws."}) {
      if (written.size() > prefix.size()) {
        bool same = true;
        for (size_t i = 0; i < prefix.size() && same; ++i)
          same = (written[i] | 0x20) == (prefix[i] | 0x20) || written[i] == prefix[i];
        if (same) written.remove_prefix(prefix.size()), stripped = true;
      }
    }
  }
  std::string key(written);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// The tokens must come from this same formula, as error messages cut the text they quote from it
// by token position.
Node ParseTokens(std::string_view formula, const std::vector<Token>& tokens, int row, int column) {
  return Parser(formula, tokens, row, column).Run();
}

Node ParseFormula(std::string_view formula, int row, int column) {
  std::vector<Token> tokens;
  Tokenize(formula, tokens);
  return ParseTokens(formula, tokens, row, column);
}

std::string MovedFormulaText(std::string_view formula, int rows, int columns) {
  std::vector<Token> tokens;
  // Text the lexer cannot split comes back unchanged. The parser is not asked, so a formula that
  // only it would refuse still has its references moved.
  try {
    Tokenize(formula, tokens);
  } catch (const ParseError&) {
    return std::string(formula);
  }
  auto moved = [](Coordinate c, int by, int most) -> std::optional<std::string> {
    // With 2 rows and 1 column to move, B5 becomes C7 and $B5 becomes $B7. A result below 1 or
    // beyond the sheet's limit gives nullopt.
    int at = c.absolute ? c.value : c.value + by;
    if (at < 1 || at > most) return std::nullopt;
    std::string text = c.absolute ? "$" : "";
    return text + (most == cells::kMaxColumns ? cells::ColumnLetters(at) : std::to_string(at));
  };
  std::string out;
  size_t written = 0;
  for (const Token& token : tokens) {
    // Everything else is copied as written, with its spaces and case; names, references to other
    // workbooks and table references do not move.
    if (token.kind != Token::Kind::kReference) continue;
    const WrittenReference& r = token.ref;
    std::string_view text = formula.substr(token.position, token.length);
    // The last "!" is the one before the address: a quoted sheet name may hold others, an address
    // none.
    size_t bang = text.rfind('!');
    std::string address;
    bool off = false;
    auto part = [&](Coordinate c, int by, int most) {
      std::optional<std::string> t = moved(c, by, most);
      // One end off the sheet turns the whole address into #REF!, so the empty text returned for
      // it is never seen.
      if (!t) off = true;
      return t.value_or("");
    };
    if (r.whole_columns) {
      address = part(r.first_column, columns, cells::kMaxColumns) + ":" +
                part(r.last_column, columns, cells::kMaxColumns);
    } else if (r.whole_rows) {
      address =
          part(r.first_row, rows, cells::kMaxRows) + ":" + part(r.last_row, rows, cells::kMaxRows);
    } else {
      address = part(r.first_column, columns, cells::kMaxColumns) +
                part(r.first_row, rows, cells::kMaxRows);
      // B5 and B5:B5 give equal coordinates, so only the text tells whether a second end was
      // written.
      if (text.find(':', bang == std::string_view::npos ? 0 : bang) != std::string_view::npos)
        address += ":" + part(r.last_column, columns, cells::kMaxColumns) +
                   part(r.last_row, rows, cells::kMaxRows);
    }
    out.append(formula.substr(written, token.position - written));
    if (bang != std::string_view::npos) out.append(text.substr(0, bang + 1));
    // The sheet stays before the error: Sheet1!A1 moved up a row becomes Sheet1!#REF!, which the
    // lexer reads back as an error literal.
    out += off ? "#REF!" : address;
    written = token.position + token.length;
  }
  out.append(formula.substr(written));
  return out;
}

}  // namespace corvatel::engine
