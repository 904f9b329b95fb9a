#include "engine/workbook/formula_store.h"

#include <algorithm>
#include <memory>

#include "engine/formula/lexer.h"
#include "engine/formula/parser.h"
#include "engine/functions/registry.h"
#include "io/sheet_name.h"

namespace corvatel::engine {

namespace {

// Adds the functions in `more` ("X" or "X, Y") to the list `lacks` that are not in it yet.
void AddLacked(std::string& lacks, std::string_view more) {
  while (!more.empty()) {
    size_t end = more.find(", ");
    std::string_view name = more.substr(0, end);
    more = end == std::string_view::npos ? std::string_view() : more.substr(end + 2);
    bool known = false;
    for (size_t at = 0; at < lacks.size() && !known;) {
      size_t next = lacks.find(", ", at);
      known = std::string_view(lacks).substr(at, next - at) == name;
      at = next == std::string::npos ? lacks.size() : next + 2;
    }
    if (!known) lacks += (lacks.empty() ? "" : ", ") + std::string(name);
  }
}

}  // namespace

int FormulaStore::FindName(std::string_view text, int scope, bool sheet_given) const {
  int found = -1;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameSheetName(names_[i].name, text)) {  // names, like sheets, in any case
      if (names_[i].sheet == scope) found = static_cast<int>(i);
      if (names_[i].sheet == -1 && found < 0 && !sheet_given) found = static_cast<int>(i);
    }
  }
  return found;
}

void FormulaStore::BindTree(Tree& tree, int sheet, int own_table) {
  std::vector<Node*> stack{&tree.root};
  while (!stack.empty()) {
    Node& node = *stack.back();
    stack.pop_back();
    switch (node.kind) {
      case Node::Kind::kReference:
        if (!node.ref.sheet.empty()) {
          auto index = sheets_.Find(node.ref.sheet);
          if (!index) throw EngineError("the workbook has no sheet " + node.ref.sheet);
          node.binding = *index;
        }
        tree.references.push_back(&node);
        break;
      case Node::Kind::kName: {
        int scope = sheet;
        if (!node.ref.sheet.empty()) {
          auto index = sheets_.Find(node.ref.sheet);
          if (!index) throw EngineError("the workbook has no sheet " + node.ref.sheet);
          scope = *index;
        }
        int found = FindName(node.text, scope, !node.ref.sheet.empty());
        // A table's name alone names its data (=Tariffs); a defined name cannot share it.
        if (int table = FindTable(node.text); found < 0 && node.ref.sheet.empty() && table >= 0) {
          BindTableName(tree, node, table);
          break;
        }
        if (found < 0) {
          if (throw_unknown_names_) throw EngineError("the workbook defines no name " + node.text);
          const bool circular =
              std::any_of(circular_names_.begin(), circular_names_.end(),
                          [&](const std::string& name) { return SameSheetName(name, node.text); });
          if (circular && tree.refused.empty())
            tree.refused = "the name " + node.text + ", defined through itself";
          node.binding = -1;  // #NAME?
          break;
        }
        node.binding = found;
        tree.names.push_back(found);
        const Tree& named = trees_[names_[found].tree];
        AddLacked(tree.lacks, named.lacks);
        if (tree.refused.empty()) tree.refused = named.refused;
        tree.is_volatile |= named.is_volatile;
        tree.calls_subtotal |= named.calls_subtotal;
        break;
      }
      case Node::Kind::kFunction: {
        const FunctionEntry* entry = FindFunction(node.text);
        int count = static_cast<int>(node.children.size());
        // A defined name whose formula is a LAMBDA, called by its name: Temperature(100) is
        // the call of the name's value.
        if (!entry && FindName(node.text, sheet, false) >= 0) {
          Node name;
          name.kind = Node::Kind::kName;
          name.text = node.text;
          name.position = node.position;
          node.kind = Node::Kind::kCall;
          node.text.clear();
          node.children.insert(node.children.begin(), std::move(name));
          break;
        }
        if (!entry) {
          AddLacked(tree.lacks, node.text);
        } else if (count < entry->min_args || count > entry->max_args) {
          throw EngineError(
              node.text + " takes " + std::to_string(entry->min_args) +
              (entry->max_args == entry->min_args ? "" : " to " + std::to_string(entry->max_args)) +
              " arguments, not " + std::to_string(count));
        } else {
          node.binding = FunctionIndex(*entry);
          tree.is_volatile |= entry->is_volatile;
          tree.calls_subtotal |= entry->name == "SUBTOTAL";
          tree.calls_aggregate |= entry->name == "AGGREGATE";
        }
        break;
      }
      case Node::Kind::kStructured:
        BindTableReference(tree, node, own_table);
        break;
      case Node::Kind::kThreeD:
        if (tree.refused.empty()) tree.refused = node.text;
        break;
      case Node::Kind::kExternal:
        if (tree.refused.empty()) tree.refused = node.text + LinkedWorkbook(node.text);
        break;
      default:
        break;
    }
    for (Node& child : node.children) stack.push_back(&child);
  }
}

std::string FormulaStore::LinkedWorkbook(std::string_view reference) const {
  size_t open = reference.find('[');
  if (open == std::string_view::npos) return "";
  size_t i = open + 1;
  size_t number = 0;
  while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && number < 100000)
    number = number * 10 + static_cast<size_t>(reference[i++] - '0');
  if (i == open + 1 || i >= reference.size() || reference[i] != ']') return "";
  if (number < 1 || number > external_links_.size() || external_links_[number - 1].empty())
    return "";
  return ", in the workbook " + external_links_[number - 1];
}

int FormulaStore::AddTree(int sheet, int row, int column, std::string_view formula, bool in_cell) {
  thread_local std::vector<Token> tokens;
  thread_local std::string key;
  Tokenize(formula, tokens);
  ShapeKey(tokens, row, column, key);
  key += '#';
  key += std::to_string(sheet);
  // [@kWh] names the table its cell stands in: one text, a tree for each table.
  int own_table = -1;
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::kStructured && token.text[0] == '[') {
      own_table = in_cell ? TableAt(sheet, row, column) : -1;
      key += '@';
      key += in_cell ? std::to_string(own_table) : "name";
      break;
    }
  }
  if (int known = trees_.Find(key); known >= 0) return known;
  auto tree = std::make_unique<Tree>();
  tree->root = ParseTokens(formula, tokens, row, column);
  BindTree(*tree, sheet, own_table);
  return trees_.Add(key, std::move(tree));
}

void FormulaStore::NameReferences(int name, std::vector<const Node*>& out, int depth) const {
  if (depth > 32) throw EngineError("the name " + names_[name].name + " is defined through itself");
  const Tree& tree = trees_[names_[name].tree];
  out.insert(out.end(), tree.references.begin(), tree.references.end());
  for (int inner : tree.names) NameReferences(inner, out, depth + 1);
}

int FormulaStore::Add(int sheet, int row, int column, std::string_view text, int tree,
                      std::optional<Value> saved, int origin_row, int origin_column) {
  int index = static_cast<int>(formulas_.size());
  FormulaCell f;
  FormulaDetail detail;
  f.sheet = sheet, f.row = row, f.column = column, f.tree = tree;
  detail.text = std::string(text);
  detail.saved = std::move(saved);
  std::vector<const Node*> references = trees_[tree].references;
  for (int name : trees_[tree].names) NameReferences(name, references, 0);
  // A name's references are placed from the cell too (see Workbook::DefineName).
  for (const Node* ref : references) {
    auto range = Place(ref->ref, origin_row, origin_column);
    if (!range || OutsideThisRow(ref->ref, origin_row)) continue;
    Area area{ref->binding >= 0 ? ref->binding : sheet, *range};
    if (std::find(detail.precedents.begin(), detail.precedents.end(), area) !=
        detail.precedents.end())
      continue;
    detail.precedents.push_back(area);
  }
  if (trees_[tree].is_volatile) volatile_formulas_.push_back(index);
  formulas_.push_back(f);
  details_.push_back(std::move(detail));
  return index;
}

int FormulaStore::AddArrayGroup(ArrayGroup group) {
  arrays_.push_back(std::move(group));
  return static_cast<int>(arrays_.size()) - 1;
}

void FormulaStore::JoinArrayGroup(int group, int formula) {
  formulas_[formula].array_group = group;
  arrays_[group].formulas.push_back(formula);
}

std::string FormulaStore::Unable(int formula) const {
  const Tree& tree = trees_[formulas_[formula].tree];
  if (!tree.lacks.empty())
    return (tree.lacks.find(", ") == std::string::npos ? "the engine lacks the function "
                                                       : "the engine lacks the functions ") +
           tree.lacks;
  if (!tree.refused.empty()) return "the engine does not compute the reference " + tree.refused;
  return "";
}

}  // namespace corvatel::engine
