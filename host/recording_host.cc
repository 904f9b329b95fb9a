#include "host/recording_host.h"

namespace corvatel::host {

std::vector<std::pair<std::string, cells::Value>> RecordingApplication::cells() const {
  return cells_;
}

void RecordingApplication::AfterRead(const std::string& sheet, const cells::RangeAddress& range,
                                     const Block& block) {
  if (sheet != sheet_) return;
  for (size_t r = 0; r < block.size(); ++r)
    for (size_t c = 0; c < block[r].size(); ++c) {
      std::string name = sheet + "!" + cells::ColumnLetters(range.first_column + static_cast<int>(c)) +
                         std::to_string(range.first_row + static_cast<int>(r));
      auto [it, fresh] = at_.emplace(name, cells_.size());
      if (fresh)
        cells_.emplace_back(name, block[r][c]);
      else
        cells_[it->second].second = block[r][c];
    }
}

}  // namespace corvatel::host
