#include "engine/workbook/displayed_formats.h"

#include <algorithm>

namespace corvatel::engine {

void DisplayedFormats::Set(int sheet, int row, int column, std::string_view code) {
  auto [at, added] = rule_index_.try_emplace(std::string(code), static_cast<int>(rules_.size()));
  if (added) rules_.emplace_back(code);
  const std::uint64_t key = Key(sheet, row, column);
  if (!cells_.empty() && cells_.back().first >= key) sorted_ = false;
  cells_.emplace_back(key, at->second);
}

std::string DisplayedFormats::Round(int sheet, int row, int column, Value& value) {
  if (!value.is_number() || cells_.empty()) return "";
  if (!sorted_) {
    // A cell set twice keeps its last format.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(cells_.rbegin(), cells_.rend(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    cells_.erase(cells_.begin(), last.base());
    sorted_ = true;
  }
  const std::uint64_t key = Key(sheet, row, column);
  auto it = std::lower_bound(cells_.begin(), cells_.end(), key,
                             [](const auto& cell, std::uint64_t k) { return cell.first < k; });
  if (it == cells_.end() || it->first != key) return "";
  auto stored = rules_[it->second].Apply(value.number());
  if (const std::string* why = std::get_if<std::string>(&stored)) return *why;
  value = Value::Number(std::get<double>(stored));
  return "";
}

}  // namespace corvatel::engine
