// Read-only access to the entries of a zip file (the container of xlsx workbooks), streamed
// in chunks with a ceiling on the inflated size, so a hostile or broken file cannot exhaust
// memory.
#ifndef CORVATEL_IO_ZIP_ARCHIVE_H_
#define CORVATEL_IO_ZIP_ARCHIVE_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct zip;
struct zip_file;
struct zip_stat;

namespace corvatel {

// A file that is not what it should be: not a zip, truncated, malformed content.
class FileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The inflated bytes of one entry, in a private anonymous mapping backed by huge pages where
// the kernel allows: a sheet of a few hundred megabytes otherwise costs more in page faults
// than in inflating.
class PartContent {
 public:
  PartContent() = default;
  PartContent(PartContent&& other) noexcept;
  PartContent& operator=(PartContent&& other) noexcept;
  ~PartContent();

  std::string_view view() const {
    return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view();
  }

 private:
  friend class ZipArchive;
  // Makes room for `capacity` bytes, keeping those held; a larger mapping is moved rather than
  // copied, so holding n bytes never takes more than n. False when the system refuses.
  bool Reserve(size_t capacity);
  char* data() const { return static_cast<char*>(map_); }

  void* map_ = nullptr;
  size_t mapped_ = 0;
  size_t size_ = 0;
};

class ZipArchive;

// One entry's inflated bytes as they come, piece by piece: what reading it holds in memory is
// the piece, not the entry.
class PartStream {
 public:
  PartStream(PartStream&& other) noexcept;
  PartStream& operator=(PartStream&&) = delete;
  ~PartStream();

  // Up to `room` bytes into `into`; 0 at the entry's end. Throws FileFormatError naming the
  // file and the entry when the entry is damaged (its checksum is checked at its end) or
  // inflates to more than the limit.
  size_t Read(char* into, size_t room);

  // Reads what is left only to check it, throwing as Read does; nothing when Read threw. A
  // reader that stops or fails on the bytes calls it, so that a part damaged or over the limit
  // is told as such rather than by what its bytes seemed to say.
  void CheckRest();

 private:
  friend class ZipArchive;
  PartStream(const ZipArchive& zip, std::string entry, size_t limit, zip_file* file);

  const ZipArchive* zip_;
  std::string entry_;
  size_t limit_ = 0, total_ = 0;
  zip_file* file_ = nullptr;
  bool failed_ = false;
};

class ZipArchive {
 public:
  // Throws FileFormatError naming the file when it is missing, unreadable or not a zip file.
  explicit ZipArchive(const std::filesystem::path& file);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Entry names are compared without regard to case, as producers differ.
  bool Has(const std::string& entry) const;

  // The entry's inflated bytes. Throws FileFormatError naming the file and the entry when the
  // entry is missing, damaged, inflates to more than `limit` bytes (whatever size it declares),
  // or does not fit in the memory left.
  PartContent Read(const std::string& entry, size_t limit) const;

  // The entry's inflated bytes whole, by the faster inflater, when the entry declares at most
  // `most` bytes and inflates to what it declares; nothing otherwise (Open reads it then).
  // Throws FileFormatError naming the file and the entry when it is missing or damaged.
  std::optional<PartContent> ReadWhole(const std::string& entry, size_t most) const;

  // The entry's inflated bytes in pieces. Throws as Read does when the entry is missing or
  // declares more than `limit` bytes; the rest is told by the stream as the bytes come.
  PartStream Open(const std::string& entry, size_t limit) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  friend class PartStream;
  bool InflateWhole(std::int64_t index, const zip_stat& stat, PartContent& content) const;
  PartContent Stream(std::int64_t index, const std::string& entry, size_t declared,
                     size_t limit) const;
  FileFormatError TooLarge(const std::string& entry, size_t limit) const;

  std::filesystem::path file_;
  std::uintmax_t file_size_ = 0;  // no part's compressed bytes can be more
  zip* archive_ = nullptr;
};

}  // namespace corvatel

#endif  // CORVATEL_IO_ZIP_ARCHIVE_H_
