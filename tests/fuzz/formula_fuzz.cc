// The formula parser on arbitrary text: it either gives a tree, which prints back and parses
// again to the same text, or throws ParseError; never a crash, a hang or another exception.
// A tree is then evaluated over a few cells of every kind: it gives a result or throws
// CannotCompute, nothing else.
// The first two bytes pick the cell the formula is written for, so that shifted references
// and references moved off the sheet are exercised too, and whether it is an array formula.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formula/parser.h"
#include "engine/functions/registry.h"
#include "engine/eval/test_cells_for_tests.h"

namespace {

bool SpansRowsOrColumns(const corvatel::engine::Node& node) {
  if (node.kind == corvatel::engine::Node::Kind::kReference &&
      (node.ref.whole_rows || node.ref.whole_columns))
    return true;
  for (const auto& child : node.children)
    if (SpansRowsOrColumns(child)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int row = 1, column = 1;
  bool array_formula = false;
  if (size >= 2) {
    row = 1 + data[0] * 4111, column = 1 + data[1] * 64;
    array_formula = data[1] & 1;
    data += 2;
    size -= 2;
  }
  std::string_view formula(reinterpret_cast<const char*>(data), size);
  using namespace corvatel::engine;
  Node node;
  try {
    node = ParseFormula(formula, row, column);
  } catch (const ParseError&) {
    return 0;
  }
  // What the printer writes, the parser reads back to the same tree.
  std::string text = FormulaText(node, row, column);
  std::string again;
  try {
    again = FormulaText(ParseFormula(text, row, column), row, column);
  } catch (const ParseError&) {
    std::abort();  // the printed form has only the parentheses the formula itself needed
  }
  if (again != text) std::abort();

  static TestCells* cells = [] {
    auto* c = new TestCells;
    c->Set(1, 1, Value::Number(2.5));
    c->Set(2, 1, Value::Text("3"));
    c->Set(3, 1, Value::Text("On"));
    c->Set(4, 1, Value::Boolean(true));
    c->Set(5, 1, Value::Err(Error::kNA));
    c->Set(1, 2, Value::Number(44211));
    c->Set(2, 2, Value::Number(-1e300));
    c->Set(3, 2, Value::Text("01/15/2021 01:00"));
    return c;
  }();
  // Whole rows and columns are left out of the evaluation: taken element-wise they make arrays
  // of a million cells, whose cost under the sanitizers outlasts the fuzzer's time limit.
  if (SpansRowsOrColumns(node)) return 0;
  try {
    Evaluator(*cells, 0, row, column, array_formula).EvaluateCell(node);
  } catch (const CannotCompute&) {
  }
  return 0;
}
