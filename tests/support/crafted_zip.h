// Zip files assembled byte by byte, for what no zip writer produces on purpose: entries whose
// headers state a size other than the one they inflate to, and entries of a few megabytes that
// inflate to gigabytes. Also the parts of an existing zip, to rewrite a workbook part by part.
#ifndef CORVATEL_TESTS_SUPPORT_CRAFTED_ZIP_H_
#define CORVATEL_TESTS_SUPPORT_CRAFTED_ZIP_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvatel::testing {

struct RawZipEntry {
  std::string name;
  std::string stored;  // the bytes as they lie in the file: raw deflate when `deflated`
  bool deflated = false;
  std::uint32_t declared_size = 0;  // the inflated size both headers state
  std::uint32_t crc = 0;            // the checksum both headers state
  // Written as Java's zip streams write it: flag 3 set, the checksum and sizes in a data
  // descriptor after the data, and a local header holding the inflated size but zero for the
  // checksum and the compressed size. The central directory holds all three.
  bool data_descriptor = false;
};

// An entry kept uncompressed, its headers true.
RawZipEntry StoredEntry(const std::string& name, const std::string& content);

// A deflated entry of `content`, its headers true.
RawZipEntry DeflatedEntry(const std::string& name, const std::string& content);

// A deflated entry that inflates to `mebibytes` MiB of zero bytes, its headers true. The
// stream is one compressed MiB repeated (each copy ends in a full flush, so it needs nothing
// before it), then an empty final block: about 1 KiB of file per MiB inflated.
// REQUIRES: mebibytes < 4096.
RawZipEntry ZerosEntry(const std::string& name, std::uint32_t mebibytes);

// Writes the entries, in order, as a zip file without zip64 records; throws
// std::runtime_error when the file cannot be written.
void WriteRawZip(const std::filesystem::path& file, const std::vector<RawZipEntry>& entries);

// Every entry of a zip file: name -> inflated content. Throws std::runtime_error.
std::map<std::string, std::string> ReadZipParts(const std::filesystem::path& file);

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_CRAFTED_ZIP_H_
