/*
 * Builds zip files in memory from entries whose header values the caller controls, and reads
 * ordinary zip files back through libzip. The entry builders fill in true sizes and checksums; a
 * test can then alter any field before WriteRawZip, which writes the values as given without
 * checking them against the data. Local headers and data go into one buffer and the central
 * directory grows beside it, to be appended once every entry's offset is known.
 */
#include "tests/support/crafted_zip.h"

#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace corvatel::testing {
namespace {

constexpr std::uint32_t kMiB = 1u << 20;

// Zip numbers are little-endian, so the low byte goes first. Bits above the low 16 are dropped, so
// name lengths and entry counts must stay below 65536.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

// The low half goes first as well: 0x04034b50 becomes the bytes 50 4b 03 04, which begin with
// "PK".
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// Raw deflate of `input` with `flush` (Z_FULL_FLUSH or Z_FINISH) on a fresh stream.
std::string Deflate(const std::string& input, int flush) {
  z_stream stream{};
  // Negative window bits ask zlib for raw deflate with no zlib header or trailer, the form a zip
  // entry holds.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("cannot start deflate");
  // The buffer is sized for the whole output, so one deflate call is enough; the 64 spare bytes
  // leave room for the flush marker.
  std::string out(deflateBound(&stream, input.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, flush);
  // A finished stream reports Z_STREAM_END, while a flushed one stays open and reports Z_OK, so
  // that case also needs all its input consumed.
  bool done = flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Thrown after deflateEnd, so a failure does not leak the stream's memory.
  if (!done) throw std::runtime_error("deflate did not complete");
  return out;
}

// The header fields local and central headers share, from "version needed" to the name length.
std::string CommonFields(const RawZipEntry& entry, bool local) {
  std::string out;
  bool described = entry.data_descriptor && local;
  Put16(out, 20);                                // version needed: 2.0
  Put16(out, entry.data_descriptor ? 1u << 3 : 0);  // flags
  Put16(out, entry.deflated ? 8 : 0);            // method
  Put16(out, 0);                                 // time 00:00
  // Year 0 after 1980, month 1 and day 1 give 33. Months and days count from 1, so a plain 0 would
  // not be a valid date.
  Put16(out, (0 << 9) | (1 << 5) | 1);           // date 1980-01-01
  Put32(out, described ? 0 : entry.crc);
  Put32(out, described ? 0 : static_cast<std::uint32_t>(entry.stored.size()));
  Put32(out, entry.declared_size);
  Put16(out, static_cast<std::uint32_t>(entry.name.size()));
  return out;
}

}  // namespace

RawZipEntry StoredEntry(const std::string& name, const std::string& content) {
  RawZipEntry entry{name, content, false, static_cast<std::uint32_t>(content.size()), 0};
  entry.crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  return entry;
}

RawZipEntry DeflatedEntry(const std::string& name, const std::string& content) {
  // The checksum and declared size describe the uncompressed content, so they stay right when the
  // stored bytes are replaced below.
  RawZipEntry entry = StoredEntry(name, content);
  entry.deflated = true;
  entry.stored = Deflate(content, Z_FINISH);
  return entry;
}

RawZipEntry ZerosEntry(const std::string& name, std::uint32_t mebibytes) {
  // 4095 MiB is 4293918720 bytes and fits in 32 bits; 4096 MiB would wrap the declared size to 0.
  if (mebibytes >= 4096) throw std::invalid_argument("a zip entry without zip64 stays below 4 GiB");
  const std::string zeros(kMiB, '\0');
  const std::string block = Deflate(zeros, Z_FULL_FLUSH);
  const uLong block_crc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), kMiB);
  RawZipEntry entry{name, "", true, mebibytes * kMiB, 0};
  entry.stored.reserve(block.size() * mebibytes + 8);
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint32_t i = 0; i < mebibytes; ++i) {
    entry.stored += block;
    // Derives the checksum of the joined data from the two checksums and the second length, so the
    // gigabytes of zeros are never produced.
    crc = crc32_combine(crc, block_crc, kMiB);
  }
  // Flushed blocks are not marked final; without this one an inflater would find the stream cut
  // short.
  entry.stored += Deflate("", Z_FINISH);
  entry.crc = static_cast<std::uint32_t>(crc);
  return entry;
}

void WriteRawZip(const std::filesystem::path& file, const std::vector<RawZipEntry>& entries) {
  std::string out, central;
  for (const RawZipEntry& entry : entries) {
    // Taken before the signature is written, since the central directory must point at the start
    // of the local header.
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034b50);
    out += CommonFields(entry, true);
    Put16(out, 0);  // extra field length
    out += entry.name;
    out += entry.stored;
    if (entry.data_descriptor) {
      Put32(out, 0x08074b50);
      Put32(out, entry.crc);
      Put32(out, static_cast<std::uint32_t>(entry.stored.size()));
      Put32(out, entry.declared_size);
    }

    Put32(central, 0x02014b50);
    // The central header puts this field before the common ones and adds the comment length, disk,
    // attributes and offset after them.
    Put16(central, 20);  // version made by
    central += CommonFields(entry, false);
    Put16(central, 0);  // extra field length
    Put16(central, 0);  // comment length
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += entry.name;
  }
  // Must be read before the directory is appended, or it would point at the directory's end.
  std::uint32_t central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  // Written twice: the entries on this disk, then the entries in the whole archive, equal for a
  // single file.
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, central_offset);
  Put16(out, 0);  // comment length
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::map<std::string, std::string> ReadZipParts(const std::filesystem::path& file) {
  int error = 0;
  // zip_discard closes the archive without writing anything back to the file.
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(file.string().c_str(), ZIP_RDONLY, &error),
                                                   zip_discard);
  if (!archive) throw std::runtime_error("cannot open " + file.string() + " as a zip file");
  std::map<std::string, std::string> parts;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0)
      throw std::runtime_error("cannot list " + file.string());
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> part(zip_fopen_index(archive.get(), i, 0),
                                                           zip_fclose);
    if (!part) throw std::runtime_error("cannot open a part of " + file.string());
    // Creates the key before reading, so an empty entry still appears in the result, with empty
    // content.
    std::string& content = parts[stat.name];
    char chunk[1 << 14];
    // Zero ends the loop; a negative result counts as true and so reaches the error check inside.
    while (zip_int64_t got = zip_fread(part.get(), chunk, sizeof chunk)) {
      if (got < 0) throw std::runtime_error("cannot read a part of " + file.string());
      content.append(chunk, static_cast<size_t>(got));
    }
  }
  return parts;
}

}  // namespace corvatel::testing
