// One tree per formula shape: every cell whose formula parses to the same tree (the 8,760 cells
// of an hourly family, the copies of a shared formula) shares it, found again by a key the
// caller makes of the formula's shape (ShapeKey) and of what binds it (its sheet, its table).
// Trees stay where they are while the cache lives: their nodes may be pointed at.
#ifndef CORVATEL_ENGINE_FORMULA_TREE_CACHE_H_
#define CORVATEL_ENGINE_FORMULA_TREE_CACHE_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/formula/tree.h"

namespace corvatel::engine {

// One formula shape, bound: what the engine cannot compute of it noted, its references listed.
struct Tree {
  Node root;
  std::string lacks;    // the functions the engine lacks, "X" or "X, Y"; "" when none
  std::string refused;  // a reference the engine refuses, as written; "" when none
  bool is_volatile = false;
  bool calls_subtotal = false;          // SUBTOTAL leaves such cells out of its ranges
  bool calls_aggregate = false;         // so does AGGREGATE, with them, by its options 0-3
  std::vector<const Node*> references;  // the kReference nodes, bound
  std::vector<int> names;               // the defined names read
};

class TreeCache {
 public:
  // The index of the tree kept under `key`, -1 when none is.
  int Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? -1 : it->second;
  }
  // Keeps `tree` under `key`; returns its index. REQUIRES: Find(key) is -1.
  int Add(std::string key, std::unique_ptr<Tree> tree);

  int size() const { return static_cast<int>(trees_.size()); }
  const Tree& operator[](int index) const { return *trees_[index]; }

 private:
  std::vector<std::unique_ptr<Tree>> trees_;
  std::unordered_map<std::string, int> index_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_TREE_CACHE_H_
