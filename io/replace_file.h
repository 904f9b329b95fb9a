// Writing an output file so that no reader ever sees it half-written: the content goes into a
// new hidden file beside it, which is flushed to the disk and then takes the final name in one
// rename. An existing file of that name is replaced only by a complete new one, or kept under
// another name (KeepEarlierAs); a failed write leaves it as it was and leaves no temporary file
// behind.
#ifndef CORVATEL_IO_REPLACE_FILE_H_
#define CORVATEL_IO_REPLACE_FILE_H_

#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvatel {

class FileReplacement {
 public:
  // Creates the empty temporary file ".<name>.<random>.tmp" beside `path`, so that a missing
  // folder, a file in the folder's place or a folder without write permission shows before
  // anything is written. `what` names the file in messages: "the report", "the model copy".
  // Throws std::runtime_error "cannot write <what> <path>: <reason>".
  FileReplacement(std::filesystem::path path, std::string what);
  // Removes the temporary file unless it took the final name.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the content is to be written.
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::filesystem::path& path() const { return path_; }

  // Where the final name holds a file when Commit() comes, that file is renamed to `kept`
  // first, so that it is kept rather than replaced (io/earlier_outputs.h), and renamed back
  // where the new file cannot take its place. REQUIRES: before Commit().
  void KeepEarlierAs(std::filesystem::path kept) { kept_ = std::move(kept); }

  // Flushes the temporary file to the disk and renames it to the final name. Throws as the
  // constructor does (a full disk, a folder standing in the file's place), after removing the
  // temporary file. REQUIRES: called at most once, and not after Fail().
  void Commit();

  // Removes the temporary file and returns the error to throw for `reason`.
  std::runtime_error Fail(const std::string& reason);

 private:
  std::filesystem::path path_;
  std::string what_;
  std::filesystem::path temporary_;  // empty once renamed into place or removed
  std::filesystem::path kept_;       // empty: an earlier file is replaced
};

// Renames `from` to `to`, replacing a file there, on every platform. Returns "" or the reason
// it failed in an analyst's words.
std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Why a file could not be made or written in `folder`, in the words an analyst needs
// ("its folder /x does not exist", "the disk is full").
std::string FileSystemReason(int error, const std::filesystem::path& folder);

}  // namespace corvatel

#endif  // CORVATEL_IO_REPLACE_FILE_H_
