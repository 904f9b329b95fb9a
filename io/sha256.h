// SHA-256 (by nettle) of what the program records: the input files a run read and the tables
// a batch's parts are told apart by. The digest is written as 64 lowercase hexadecimal digits.
#ifndef CORVATEL_IO_SHA256_H_
#define CORVATEL_IO_SHA256_H_

#include <nettle/sha2.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace corvatel {

class Sha256 {
 public:
  Sha256();
  void Add(const void* data, size_t size);
  // The text with its length before it, so that "ab","c" and "a","bc" differ.
  void Add(const std::string& text);
  // REQUIRES: called once; the hash takes nothing more after it.
  std::string Hex();

 private:
  sha256_ctx state_;
};

// The file's SHA-256; "missing" for a file that is not there. Throws std::runtime_error naming
// the file when it cannot be read.
std::string FileSha256(const std::filesystem::path& file);

}  // namespace corvatel

#endif  // CORVATEL_IO_SHA256_H_
