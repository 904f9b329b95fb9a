// Prints the formula engine's registry of worksheet functions as the Markdown table of
// engine/README.md (function, number of arguments, how each is taken, volatile or not, group),
// so that the table is made from the code rather than kept by hand:
//   engine_print_functions_table > table.md
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/functions/registry.h"

namespace {

const char* KindName(corvatel::engine::ArgKind kind) {
  using corvatel::engine::ArgKind;
  switch (kind) {
    case ArgKind::kValue:
      return "value";
    case ArgKind::kArray:
      return "array";
    case ArgKind::kReference:
      return "reference";
    case ArgKind::kBranch:
      return "branch";
    case ArgKind::kAny:
      return "any";
  }
  return "?";
}

}  // namespace

int main() {
  using namespace corvatel::engine;
  std::printf("| Function | Arguments | Taken as | Volatile | Group |\n|---|---|---|---|---|\n");
  for (const FunctionEntry* entry : AllFunctions()) {
    std::string count = std::to_string(entry->min_args);
    if (entry->max_args != entry->min_args) count += " to " + std::to_string(entry->max_args);
    std::string kinds;
    int shown = std::min<int>(entry->max_args, static_cast<int>(entry->kinds.size()));
    for (int i = 0; i < shown; ++i)
      kinds += std::string(i ? ", " : "") + KindName(entry->KindOf(i));
    if (entry->repeat > 0 && entry->max_args > shown) kinds += ", ...";
    std::string group(GroupOf(*entry));
    std::printf("| %.*s | %s | %s | %s | %s |\n", static_cast<int>(entry->name.size()),
                entry->name.data(), count.c_str(), kinds.empty() ? "-" : kinds.c_str(),
                entry->is_volatile ? "yes" : "", group.c_str());
  }
  return 0;
}
