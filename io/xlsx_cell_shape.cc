#include "io/xlsx_cell_shape.h"

#include "io/utf8.h"

namespace corvatel {

void CellShape::Begin() {
  open_.clear();
  open_.push_back({Node::kCell, false, {}});
  has_value_ = false;
  has_formula_ = false;
  extension_depth_ = 0;
}

std::string CellShape::Name(const Open& open) const {
  switch (open.node) {
    case Node::kCell: return "<c>";
    case Node::kFormula: return "<f>";
    case Node::kValue: return "<v>";
    case Node::kInline: return "<is>";
    case Node::kRun: return "<r>";
    case Node::kText: return "<t>";
    case Node::kPhonetic: return "<rPh>";
    case Node::kOther: break;
  }
  return "<" + ShowText(open.name) + ">";
}

std::optional<std::string> CellShape::Start(std::string_view name) {
  if (extension_depth_ > 0) {
    ++extension_depth_;
    return std::nullopt;
  }
  Open& parent = open_.back();
  const Node within = parent.node;
  if (within == Node::kValue || within == Node::kText || within == Node::kFormula)
    return "the cell's " + Name(parent) + " holds an element <" + ShowText(name) +
           ">, where the file format puts none";
  auto misplaced = [&](const char* what) {
    return std::string(what) + " inside " + Name(parent) + ", where the file format puts none";
  };
  Open child{Node::kOther, false, {}};
  if (name == "v" || name == "is") {
    if (within != Node::kCell) return misplaced(name == "v" ? "a value <v>" : "a value <is>");
    if (has_value_)
      return std::string("the cell holds more than one value (a second ") +
             (name == "v" ? "<v>" : "<is>") + ")";
    has_value_ = true;
    child.node = name == "v" ? Node::kValue : Node::kInline;
  } else if (name == "f") {
    if (within != Node::kCell) return misplaced("a formula <f>");
    if (has_formula_) return std::string("the cell holds more than one formula (a second <f>)");
    has_formula_ = true;
    child.node = Node::kFormula;
  } else if (name == "t") {
    if (within != Node::kInline && within != Node::kRun && within != Node::kPhonetic)
      return misplaced("a text <t>");
    if (within != Node::kPhonetic) {
      if (parent.has_text)
        return "the cell holds more than one value (a second <t> in " + Name(parent) + ")";
      parent.has_text = true;
    }
    child.node = Node::kText;
  } else if (name == "r" && within == Node::kInline) {
    child.node = Node::kRun;
  } else if (name == "rPh" && within == Node::kInline) {
    child.node = Node::kPhonetic;
  } else if (name == "extLst" && within == Node::kCell) {
    extension_depth_ = 1;
    return std::nullopt;
  } else if (name == "c") {
    return std::string("a cell <c> inside the cell");
  } else {
    child.name = name;
  }
  open_.push_back(std::move(child));
  return std::nullopt;
}

void CellShape::End() {
  if (extension_depth_ > 0)
    --extension_depth_;
  else
    open_.pop_back();
}

std::optional<std::string> CellShape::Text(std::string_view text) const {
  if (extension_depth_ > 0) return std::nullopt;
  Node within = open_.back().node;
  if (within != Node::kCell && within != Node::kInline && within != Node::kRun)
    return std::nullopt;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  return "the cell holds the text \"" + ShowText(text) + "\" directly in " +
         Name(open_.back()) + ", outside any value";
}

}  // namespace corvatel
