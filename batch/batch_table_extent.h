// What the model's "batchInputs" holds beyond the batch table: the batch reads A1:DF2000 (the
// header row and at most 1999 runs), so values below row 2000 or right of column DF are runs
// and inputs no batch evaluates. They are looked for in the model file itself, which the
// program reads without the host: a host read of the whole sheet would cost the office more
// than the batch table's own.
#ifndef CORVATEL_BATCH_BATCH_TABLE_EXTENT_H_
#define CORVATEL_BATCH_BATCH_TABLE_EXTENT_H_

#include <filesystem>
#include <string>

namespace corvatel {

// The cells of batchInputs outside A1:DF2000 that hold a value (an empty text is none):
// sheet rows below 2000, and columns right of DF within rows 1 to 2000; 0 where there are none.
struct BatchTableOverflow {
  int first_row = 0, last_row = 0;
  int first_column = 0, last_column = 0;  // 1 is column A
  bool empty() const { return first_row == 0 && first_column == 0; }
};

// As the model file `model` holds them. None where the file cannot be read so (it is then the
// host's to report, and the batch reads the table from the host).
BatchTableOverflow FindBatchTableOverflow(const std::filesystem::path& model);

// "" for none; else the warning a batch and its check print before their other lines and keep
// in the batch record: "Warning: batchInputs rows 2001 to 2006 hold values the batch does not
// read (it reads A1:DF2000); ...", naming the columns right of DF too.
std::string BatchTableOverflowWarning(const BatchTableOverflow& overflow);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_TABLE_EXTENT_H_
