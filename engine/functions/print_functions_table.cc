// Prints the formula engine's registry of worksheet functions as the Markdown table of
// README.md (function, number of arguments, what each takes, volatile or not, group), so that
// the table is made from the code rather than kept by hand:
//   engine_print_functions_table > table.md
// An argument is shown as its kind (function_call.h), its least value where it has one
// ("number > 0", "integer >= 1") and, for one that may be left out, in brackets with its default
// ("[number = 10]").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/functions/registry.h"

namespace {

using corvatel::engine::ArgKind;
using corvatel::engine::ArgRule;

const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNumber:
      return "number";
    case ArgKind::kInteger:
      return "integer";
    case ArgKind::kText:
      return "text";
    case ArgKind::kLogical:
      return "logical";
    case ArgKind::kValue:
    case ArgKind::kNone:
      return "value";
    case ArgKind::kArray:
      return "array";
    case ArgKind::kReference:
      return "reference";
    case ArgKind::kBranch:
      return "branch";
    case ArgKind::kAny:
      return "any";
    case ArgKind::kLazy:
      return "lazy";
    case ArgKind::kLambda:
      return "lambda";
  }
  return "?";
}

std::string NumberText(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

std::string Describe(const ArgRule& rule, bool optional) {
  std::string out = KindName(rule.kind);
  bool numeric = rule.kind == ArgKind::kNumber || rule.kind == ArgKind::kInteger;
  if (rule.no_logical) out += " (no TRUE or FALSE)";
  if (numeric && std::isfinite(rule.least))
    out += (rule.least_excluded ? " > " : " >= ") + NumberText(rule.least);
  if (!optional) return out;
  if (numeric) out += " = " + NumberText(rule.if_left_out);
  if (rule.kind == ArgKind::kLogical) out += rule.if_left_out != 0 ? " = TRUE" : " = FALSE";
  return "[" + out + "]";
}

}  // namespace

int main() {
  using namespace corvatel::engine;
  std::printf("| Function | Arguments | Taken as | Volatile | Group |\n|---|---|---|---|---|\n");
  for (const FunctionEntry* entry : AllFunctions()) {
    std::string count = std::to_string(entry->min_args);
    if (entry->max_args != entry->min_args) count += " to " + std::to_string(entry->max_args);
    std::string kinds;
    int shown = std::min(entry->max_args, entry->listed());
    for (int i = 0; i < shown; ++i)
      kinds += (i ? ", " : "") + Describe(entry->args[i], i >= entry->min_args);
    if (entry->repeat > 0 && entry->max_args > shown) kinds += ", ...";
    std::string group(GroupOf(*entry));
    std::printf("| %.*s | %s | %s | %s | %s |\n", static_cast<int>(entry->name.size()),
                entry->name.data(), count.c_str(), kinds.empty() ? "-" : kinds.c_str(),
                entry->is_volatile ? "yes" : "", group.c_str());
  }
  return 0;
}
