// What the model file says of its mode and batch table, read without an office: Lookups!Q2 and
// the number of filled rows of batchInputs. The launcher decides from it how to run the model;
// the program itself decides, as it always does, from what the office shows.
#ifndef CORVATEL_LAUNCH_MODEL_PEEK_H_
#define CORVATEL_LAUNCH_MODEL_PEEK_H_

#include <filesystem>
#include <optional>
#include <string>

namespace corvatel {

struct ModelPeek {
  std::optional<std::string> mode;  // Lookups!Q2; none when the file cannot be read so
  int filled_rows = 0;  // rows 2 to 2000 of batchInputs with a cell in A:DF; batches only
};

ModelPeek PeekModel(const std::filesystem::path& model);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_MODEL_PEEK_H_
