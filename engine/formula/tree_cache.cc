#include "engine/formula/tree_cache.h"

#include <utility>

namespace corvatel::engine {

int TreeCache::Add(std::string key, std::unique_ptr<Tree> tree) {
  trees_.push_back(std::move(tree));
  int index = static_cast<int>(trees_.size()) - 1;
  index_.emplace(std::move(key), index);
  return index;
}

}  // namespace corvatel::engine
