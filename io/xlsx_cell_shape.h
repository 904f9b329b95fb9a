// What a sheet's <c> element may hold, checked element by element as the reader streams it:
// one value (<v>, or <is> with its text in one <t> or in runs <r> of one <t> each), at most one
// formula <f>, and extensions (<extLst>), which the reader leaves alone. Phonetic runs (<rPh>)
// and run properties are allowed and read by nobody. A second value, a <v>, <t> or <f> where
// the file format puts none, an element inside a value, and text outside any value are faults:
// read on, they would join into a wrong value or vanish without a word. Not for use outside the
// xlsx reader.
#ifndef CORVATEL_IO_XLSX_CELL_SHAPE_H_
#define CORVATEL_IO_XLSX_CELL_SHAPE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvatel {

class CellShape {
 public:
  // Whether a <c> is open.
  bool open() const { return !open_.empty(); }
  // Whether the element last started, or the text at hand, lies within the cell's <extLst>,
  // which no reading of the cell looks into.
  bool in_extension() const { return extension_depth_ > 0; }

  // At the start of a <c>.
  void Begin();

  // At the start of an element within the <c>: what is wrong with it there, if anything.
  std::optional<std::string> Start(std::string_view name);
  void End();

  // Text within the <c>: what is wrong with it there, if anything. Text that is only white
  // space between elements is fine anywhere.
  std::optional<std::string> Text(std::string_view text) const;

 private:
  enum class Node : unsigned char {
    kCell, kFormula, kValue, kInline, kRun, kText, kPhonetic, kOther
  };
  struct Open {
    Node node;
    bool has_text = false;  // an <is> or an <r>: whether its <t> has come
    std::string name;       // a kOther's name, for messages
  };
  std::string Name(const Open& open) const;

  std::vector<Open> open_;
  bool has_value_ = false, has_formula_ = false;
  int extension_depth_ = 0;  // elements open within an <extLst>, the <extLst> included
};

}  // namespace corvatel

#endif  // CORVATEL_IO_XLSX_CELL_SHAPE_H_
