// Excel holds two sheet names the same without regard to case ("inputs" is the sheet Inputs),
// so a name the program or a formula gives finds the sheet however the file spells it. Only
// ASCII letters are folded: Excel also folds the case of other letters (Ü and ü), which no
// sheet the program names needs.
#ifndef CORVATEL_IO_SHEET_NAME_H_
#define CORVATEL_IO_SHEET_NAME_H_

#include <string>
#include <string_view>

namespace corvatel {

// The name in ASCII lower case: the same for every spelling of one sheet's name.
inline std::string FoldedSheetName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

inline bool SameSheetName(std::string_view a, std::string_view b) {
  return FoldedSheetName(a) == FoldedSheetName(b);
}

}  // namespace corvatel

#endif  // CORVATEL_IO_SHEET_NAME_H_
