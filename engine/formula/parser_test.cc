/*
 * Pins the formula parser by printing its trees back as text and comparing. GroupedFormulaText
 * puts parentheses round every operator, which makes precedence visible; FormulaText writes only
 * the parentheses the grammar needs and feeds the round-trip test. References hold offsets from
 * the cell given to ParseFormula, so a test that prints at that same cell gets the written
 * reference back, and one that prints elsewhere sees it move. Further tests look at node kinds and
 * child order directly, and at the position and wording of ParseError messages.
 */
#include "engine/formula/parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

using ::testing::HasSubstr;

struct Case {
  const char* formula;
  const char* tree;  // GroupedFormulaText at the cell the formula was written for (C3)
};

// Written for C3 and printed back there: the grouping shows in the parentheses.
TEST(FormulaParserTest, ReadsExcelGrammarWithExcelPrecedence) {
  // Besides grouping, the expected texts fix what the printer normalizes: a1 becomes A1, 1.5E3
  // becomes 1500, function prefixes go, a sheet name before #REF! is dropped, and a space follows
  // ":" when its right side is a function call.
  const Case cases[] = {
      {"1+2*3", "(1+(2*3))"},
      {"-2^2", "((-2)^2)"},
      {"2^-2", "(2^(-2))"},
      {"2^3^2", "((2^3)^2)"},
      {"-2%", "((-2)%)"},
      {"1&2=\"12\"", "((1&2)=\"12\")"},
      {"A1+B1<>C1&D1", "((A1+B1)<>(C1&D1))"},
      {"1-+-2", "(1-(+(-2)))"},
      {"a1 + $B$2 * 1.5E3", "(A1+($B$2*1500))"},
      {"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"TRUE=false", "(TRUE=FALSE)"},
      {"#N/A+#div/0!", "(#N/A+#DIV/0!)"},
      {"SUM(A1:B5, A:A, $1:$3, Sheet2!$C$4:D9)", "SUM(A1:B5,A:A,$1:$3,Sheet2!$C$4:D9)"},
      {"'My Sheet'!A1+'It''s'!B2", "('My Sheet'!A1+'It''s'!B2)"},
      {"Übersicht!A1*2", "(Übersicht!A1*2)"},
      {"IF(A1,,2)", "IF(A1,,2)"},
      {"NOW()", "NOW()"},
      {"_xlfn.IFS(A1,1)+_xlfn._xlws.SORT(B1:B3)", "(IFS(A1,1)+SORT(B1:B3))"},
      {"{1,-2.5;\"x\",TRUE}", "{1,-2.5;\"x\",TRUE}"},
      {"SUM((A1:B2,D4))", "SUM((A1:B2,D4))"},
      {"SUM(A1:C3 B2:B9)", "SUM((A1:C3 B2:B9))"},
      {"A1:INDEX(B1:B9,2)", "(A1: INDEX(B1:B9,2))"},
      {"Rate*Inputs!Cost", "(Rate*Inputs!Cost)"},
      {"LOG10(100)", "LOG10(100)"},
      {"Sheet1:Sheet3!A1+1", "(Sheet1:Sheet3!A1+1)"},
      {"[1]Rates!$A$1", "[1]Rates!$A$1"},
      {"'[Book 2.xlsx]Rates'!A1:B2", "'[Book 2.xlsx]Rates'!A1:B2"},
      {"SUM(Table1[Col])+Table1[[#This Row],[Amount]]",
       "(SUM(Table1[Col])+Table1[[#This Row],[Amount]])"},
      {"Sheet1!#REF!+1", "(#REF!+1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // Parsing and printing share row 3, column 3, so the offsets cancel: A1 is held as two rows up
    // and two columns left, then placed from C3 again as A1.
    EXPECT_EQ(GroupedFormulaText(ParseFormula(c.formula, 3, 3), 3, 3), c.tree);
  }
}

TEST(FormulaParserTest, RefusedReferenceKindsHaveTheirOwnNodes) {
  // Each of these parses without an error; the node's kind alone tells later code which sort of
  // reference it has met.
  EXPECT_EQ(ParseFormula("Sheet1:Sheet3!A1", 1, 1).kind, Node::Kind::kThreeD);
  EXPECT_EQ(ParseFormula("[1]Sheet1!A1", 1, 1).kind, Node::Kind::kExternal);
  EXPECT_EQ(ParseFormula("Table1[Col]", 1, 1).kind, Node::Kind::kStructured);
  EXPECT_EQ(ParseFormula("[@Col]", 1, 1).kind, Node::Kind::kStructured);
  EXPECT_EQ(ParseFormula("[1]!Rate", 1, 1).kind, Node::Kind::kExternal);
}

// A shared formula's cells get the first cell's text: parsed there, placed at each cell.
TEST(FormulaParserTest, SharedFormulaReferencesMoveWithTheCell) {
  // Written for G2 (row 2, column 7) and then placed at H5, three rows down and one column right.
  // A1 becomes B4, $B1 moves only its row to $B4, C$1 only its column to D$1, and whole columns
  // and rows shift along their one axis: F:F to G:G, 2:2 to 5:5.
  Node node = ParseFormula("A1+$B1+C$1+$D$1+SUM(E1:E3)+F:F+2:2", 2, 7);
  EXPECT_EQ(GroupedFormulaText(node, 2, 7), "((((((A1+$B1)+C$1)+$D$1)+SUM(E1:E3))+F:F)+2:2)");
  EXPECT_EQ(GroupedFormulaText(node, 5, 8), "((((((B4+$B4)+D$1)+$D$1)+SUM(F4:F6))+G:G)+5:5)");
  // Moving up off the sheet: the relative references become #REF!, the absolute one stays.
  EXPECT_EQ(GroupedFormulaText(ParseFormula("A2+$A$2", 3, 1), 1, 1), "(#REF!+$A$2)");
  // A2 seen from A3 is one row up, which from A1 would be row 0, so Place gives no range.
  EXPECT_FALSE(Place(ParseFormula("A2", 3, 1).ref, 1, 1).has_value());
  // XFD is column 24*676 + 6*26 + 4 = 16384, the sheet's last. One column further right there is
  // nowhere left to place it, as the next line checks.
  EXPECT_EQ(Place(ParseFormula("XFD1", 1, 1).ref, 1, 1)->last_column, 16384);
  EXPECT_FALSE(Place(ParseFormula("XFD1", 1, 1).ref, 1, 2).has_value());
}

TEST(FormulaParserTest, FunctionNamesLoseTheirPrefixesAndCase) {
  EXPECT_EQ(FunctionKey("_xlfn.ifs"), "IFS");
  EXPECT_EQ(FunctionKey("_xlfn._xlws.SORT"), "SORT");
  EXPECT_EQ(FunctionKey("Sum"), "SUM");
}

// A "(" right after a call calls its value (a LAMBDA's); a name LET or LAMBDA binds (_xlpm.x,
// _xlop.x) is a parameter, not a defined name, and called as one when a "(" follows it.
TEST(FormulaParserTest, ReadsCallsOfAValueAndTheNamesLetAndLambdaBind) {
  Node call = ParseFormula("_xlfn.LAMBDA(_xlpm.x, _xlpm.x+1)(5)+1", 1, 1);
  ASSERT_EQ(call.kind, Node::Kind::kBinary);
  // A call node keeps what is called as child 0 and the arguments after it, so one argument makes
  // two children.
  const Node& called = call.children[0];
  ASSERT_EQ(called.kind, Node::Kind::kCall);
  ASSERT_EQ(called.children.size(), 2u);
  EXPECT_EQ(called.children[0].kind, Node::Kind::kFunction);
  EXPECT_EQ(called.children[0].text, "LAMBDA");
  EXPECT_EQ(called.children[0].children[0].kind, Node::Kind::kParameter);
  EXPECT_EQ(called.children[1].value, Value::Number(5));
  EXPECT_EQ(FormulaText(call, 1, 1), "LAMBDA(_xlpm.x,_xlpm.x+1)(5)+1");

  Node let = ParseFormula("LET(_xlpm.f,LAMBDA(_xlop.y,_xlop.y),_xlpm.f(2)(3,)())", 1, 1);
  EXPECT_EQ(let.children[0].kind, Node::Kind::kParameter);
  // Calls chain to the left: the outermost node is the last "()", its child 0 is the "(3,)" call,
  // whose child 0 is the "(2)" call, whose child 0 is the parameter _xlpm.f.
  const Node& chained = let.children[2];
  ASSERT_EQ(chained.kind, Node::Kind::kCall);
  EXPECT_EQ(chained.children.size(), 1u);  // ()
  ASSERT_EQ(chained.children[0].kind, Node::Kind::kCall);
  EXPECT_EQ(chained.children[0].children.size(), 3u);  // (3,): 3 and an empty argument
  EXPECT_EQ(chained.children[0].children[2].kind, Node::Kind::kMissing);
  EXPECT_EQ(chained.children[0].children[0].children[0].kind, Node::Kind::kParameter);
  EXPECT_EQ(FormulaText(let, 1, 1), "LET(_xlpm.f,LAMBDA(_xlop.y,_xlop.y),_xlpm.f(2)(3,)())");
  // A sheet's name makes it a defined name; a space before "(" an intersection.
  EXPECT_EQ(ParseFormula("S!_xlpm.x", 1, 1).kind, Node::Kind::kName);
  // Without the space, "(A1)" would be a call of SUM's value.
  EXPECT_EQ(ParseFormula("SUM(A1) (A1)", 1, 1).op, Operator::kIntersect);
}

struct Bad {
  const char* formula;
  int position;  // 1-based, as the message gives it
  const char* says;
};

TEST(FormulaParserTest, ControlCharactersShowInTheMessage) {
  EXPECT_THAT(
      [] { ParseFormula("1+\x01", 1, 1); },
      ::testing::ThrowsMessage<ParseError>(HasSubstr(
          "at character 3 of the formula =1+\\x01: the character \"\\x01\" has no meaning")));
}

TEST(FormulaParserTest, ErrorsNameThePositionAndWhatIsWrong) {
  // The 257th "(" is the first one past the limit of 256 levels, hence position 257 below. The
  // string must outlive the table, which holds only its c_str().
  const std::string kDeepParentheses = std::string(300, '(') + "1" + std::string(300, ')');
  // Input that ends too early is reported one past its last character: "SUM(A1" has six characters
  // and fails at 7.
  const Bad cases[] = {
      {"", 1, "the formula is empty"},
      {"1+", 3, "found the end of the formula"},
      {"SUM(A1", 7, "expected \",\" or \")\" in the arguments of SUM"},
      {"(1+2", 5, "expected \")\" to close the \"(\" at character 1"},
      {"\"abc", 1, "has no closing quote"},
      {"A1 ! B1", 4, "the character \"!\" has no meaning"},
      {"#BOGUS!+1", 1, "\"#BOGUS!\" is no error value"},
      {"{1,2;3}", 7, "every row of an array must have 2 values"},
      {"{A1}", 2, "expected a number, text"},
      {"1 2", 3, "expected an operator or the end of the formula"},
      {"'Sheet", 1, "no closing quote"},
      {"*2", 1, "expected a value, a reference or a function, found \"*\""},
      {"_xlfn.2X(1)", 1, "a function's name begins with a letter"},
      {kDeepParentheses.c_str(), 257, "the formula nests deeper than 256 levels"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.formula);
    // A formula that parses is recorded as a failure without ending the loop, so the remaining
    // cases still run.
    try {
      ParseFormula(c.formula, 1, 1);
      ADD_FAILURE() << "parsed";
    } catch (const ParseError& e) {
      EXPECT_THAT(e.what(), HasSubstr("at character " + std::to_string(c.position) +
                                      " of the formula =" + c.formula + ":"));
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
}

// What the printer writes, the parser reads back to the same tree: with only the parentheses
// the grammar needs, however long an operator chain or a union is.
TEST(FormulaParserTest, PrintedFormulasParseBackToTheSameTree) {
  // Each of these is longer than the 256 levels allowed for nesting: 1000 additions, 300 signs,
  // 1000 percent signs and 401 references in a union. They must parse all the same, since the
  // limit is not meant for chains.
  std::string chain = "0", signs(300, '-'), percents = "1", union_list = "(A1";
  for (int i = 0; i < 1000; ++i) chain += "+0";
  for (int i = 0; i < 1000; ++i) percents += "%";
  for (int i = 0; i < 400; ++i) union_list += ",B" + std::to_string(i + 1);
  union_list += ")";
  // Pairs of input and expected print. Parentheses the grammar implies are dropped, as in (2^3)^2,
  // while those in 1-(2-3) must stay. Line breaks between operands come out as one space.
  const std::pair<std::string, std::string> cases[] = {
      {"1+2*3", "1+2*3"},
      {"(1+2)*3", "(1+2)*3"},
      {"1-(2-3)", "1-(2-3)"},
      {"-2^2", "-2^2"},
      {"-(2^2)", "-(2^2)"},
      {"2^-2", "2^-2"},
      {"(2^3)^2", "2^3^2"},
      {"-(1%)", "-(1%)"},
      {"(-1)%", "-1%"},
      {"A1 (\"x\")", "A1 (\"x\")"},
      {"A1 ({1,2})", "A1 ({1,2})"},
      {"A1:B2 C1:C5", "A1:B2 C1:C5"},
      {"A1:(B1 C1)", "A1: (B1 C1)"},
      {"SUM((A1,B1),(C1,D1))", "SUM((A1,B1),(C1,D1))"},
      {"(A1,(B1,C1))", "(A1,(B1,C1))"},
      {"1&2=\"12\"", "1&2=\"12\""},
      {"[1]!Tariff(A1,2)*3", "[1]!Tariff(A1,2)*3"},
      {"[1]!Now()", "[1]!Now()"},
      {"(EXACT(Inputs!$C$7,\"SDG&?\"),OR\n\x94\n\n(2))",
       "(EXACT(Inputs!$C$7,\"SDG&?\"),OR \x94 (2))"},
      {chain, chain},
      {signs + "1", signs + "1"},
      {percents, percents},
      {union_list, union_list},
  };
  for (const auto& [formula, printed] : cases) {
    SCOPED_TRACE(formula.substr(0, 60));
    const std::string text = FormulaText(ParseFormula(formula, 3, 3), 3, 3);
    EXPECT_EQ(text, printed);
    // Equal text alone would not prove equal trees. Were 1-(2-3) printed as 1-2-3, reading it back
    // would give ((1-2)-3), and this comparison would show it.
    EXPECT_EQ(GroupedFormulaText(ParseFormula(text, 3, 3), 3, 3),
              GroupedFormulaText(ParseFormula(formula, 3, 3), 3, 3));
  }
}

}  // namespace
}  // namespace corvatel::engine
