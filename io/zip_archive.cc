#include "io/zip_archive.h"

#include <libdeflate.h>
#include <zip.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace corvatel {
namespace {

// The first mapping of an entry streamed without a size to go by.
constexpr size_t kFirstMapping = size_t{1} << 16;

// Anonymous memory for inflated parts. On Linux a private mapping, backed by huge pages where
// the kernel allows and grown in place by mremap; on Windows committed pages, grown by a copy.
// Each returns nullptr when the memory cannot be had.
#ifdef _WIN32
void* MapMemory(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}
void UnmapMemory(void* map, size_t) { VirtualFree(map, 0, MEM_RELEASE); }
void* RemapMemory(void* map, size_t old_bytes, size_t new_bytes) {
  void* grown = MapMemory(new_bytes);
  if (!grown) return nullptr;
  std::memcpy(grown, map, std::min(old_bytes, new_bytes));
  UnmapMemory(map, old_bytes);
  return grown;
}
#else
void* MapMemory(size_t bytes) {
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  madvise(map, bytes, MADV_HUGEPAGE);
  return map;
}
void UnmapMemory(void* map, size_t bytes) { munmap(map, bytes); }
void* RemapMemory(void* map, size_t old_bytes, size_t new_bytes) {
  void* grown = mremap(map, old_bytes, new_bytes, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) return nullptr;
  madvise(grown, new_bytes, MADV_HUGEPAGE);
  return grown;
}
#endif

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// An OLE compound file: what Office writes for an encrypted workbook, and a binary .xls.
bool IsCompoundFile(const std::filesystem::path& file) {
  static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::ifstream in(file, std::ios::binary);
  char head[8] = {};
  return in.read(head, sizeof head) && std::memcmp(head, kSignature, sizeof head) == 0;
}

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file) : file_(file) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored))
    throw FileFormatError("cannot open " + file.string() + ": the file does not exist");
  if (std::filesystem::is_directory(file, ignored))
    throw FileFormatError("cannot open " + file.string() + ": it is a folder, not a workbook");
  file_size_ = std::filesystem::file_size(file, ignored);
  if (file_size_ == static_cast<std::uintmax_t>(-1)) file_size_ = 0;
  int code = 0;
  // libzip takes file names as UTF-8 on Windows too. Its strict consistency check is left
  // off: it refuses archives whose deflated parts use a data descriptor and whose local
  // headers hold the uncompressed size with a zero checksum and compressed size, as some
  // exporters write them and every other reader opens them. Each part is checked as it is
  // read against the central directory's checksum instead, and against the size limits.
  std::u8string name = file.u8string();
  archive_ = zip_open(reinterpret_cast<const char*>(name.c_str()), ZIP_RDONLY, &code);
  if (!archive_ && IsCompoundFile(file))
    throw FileFormatError(file.string() +
                          " is an encrypted (password-protected) workbook or a binary .xls "
                          "workbook, not an xlsx workbook; remove the password or save it as "
                          ".xlsx");
  if (!archive_)
    throw FileFormatError("cannot open " + file.string() +
                          " as an xlsx workbook (it is not a valid zip file: " +
                          ZipErrorText(code) + ")");
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

bool ZipArchive::Has(const std::string& entry) const {
  return zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE) >= 0;
}

PartContent::PartContent(PartContent&& other) noexcept { *this = std::move(other); }

PartContent& PartContent::operator=(PartContent&& other) noexcept {
  if (this != &other) {
    if (map_) UnmapMemory(map_, mapped_);
    map_ = std::exchange(other.map_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PartContent::~PartContent() {
  if (map_) UnmapMemory(map_, mapped_);
}

bool PartContent::Reserve(size_t capacity) {
  capacity = std::max<size_t>(capacity, 1);
  void* map = map_ ? RemapMemory(map_, mapped_, capacity) : MapMemory(capacity);
  if (!map) return false;
  map_ = map;
  mapped_ = capacity;
  return true;
}

// libdeflate inflates a whole entry several times faster than zlib's streaming, which matters
// for sheets of a few hundred megabytes. It needs the inflated size up front: when the size
// the entry declares turns out wrong, the streaming path takes over.
bool ZipArchive::InflateWhole(zip_int64_t index, const zip_stat_t& stat,
                              PartContent& content) const {
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
  if ((stat.valid & needed) != needed || stat.comp_method != ZIP_CM_DEFLATE) return false;
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> raw(
      zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED), zip_fclose);
  if (!raw) return false;
  // The central directory's word alone, unchecked against the local header: a part cannot
  // hold more compressed bytes than the whole file.
  if (stat.comp_size > file_size_)
    throw FileFormatError(file_.string() + ": the part " + std::string(stat.name) +
                          " is damaged (its stated compressed size is larger than the file)");
  std::vector<char> packed(static_cast<size_t>(stat.comp_size));
  size_t have = 0;
  while (have < packed.size()) {
    zip_int64_t got = zip_fread(raw.get(), packed.data() + have, packed.size() - have);
    if (got <= 0) return false;
    have += static_cast<size_t>(got);
  }
  size_t size = static_cast<size_t>(stat.size);
  size_t mapped = std::max<size_t>(size, 1);
  void* map = MapMemory(mapped);
  if (!map) return false;
  PartContent inflated;
  inflated.map_ = map;
  inflated.mapped_ = mapped;
  inflated.size_ = size;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  size_t out = 0;
  if (!inflater ||
      libdeflate_deflate_decompress(inflater.get(), packed.data(), packed.size(), map, size,
                                    &out) != LIBDEFLATE_SUCCESS ||
      out != size)
    return false;
  if (libdeflate_crc32(0, map, size) != stat.crc)
    throw FileFormatError(file_.string() + ": the part " + std::string(stat.name) +
                          " is damaged (its checksum does not match)");
  content = std::move(inflated);
  return true;
}

PartContent ZipArchive::Read(const std::string& entry, size_t limit) const {
  zip_int64_t index = zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    throw FileFormatError(file_.string() + ": the workbook has no part " + entry);
  // Inflated straight into the result, sized by what the entry declares; the declaration is
  // only a hint, the limit is checked on what actually comes out.
  zip_stat_t stat;
  size_t declared = 0;
  if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
    declared = static_cast<size_t>(std::min<zip_uint64_t>(stat.size, limit));
  if (declared == limit && stat.size > limit) throw TooLarge(entry, limit);
  try {
    PartContent result;
    if (InflateWhole(index, stat, result)) return result;
    return Stream(index, entry, declared, limit);
  } catch (const std::bad_alloc&) {
    throw FileFormatError(file_.string() + ": there is not enough memory to read the part " +
                          entry + "; the workbook is too large for this computer, or damaged");
  }
}

std::optional<PartContent> ZipArchive::ReadWhole(const std::string& entry, size_t most) const {
  zip_int64_t index = zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    throw FileFormatError(file_.string() + ": the workbook has no part " + entry);
  zip_stat_t stat;
  if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      stat.size > most)
    return std::nullopt;
  PartContent result;
  try {
    if (InflateWhole(index, stat, result)) return result;
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

PartStream ZipArchive::Open(const std::string& entry, size_t limit) const {
  zip_int64_t index = zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    throw FileFormatError(file_.string() + ": the workbook has no part " + entry);
  zip_stat_t stat;
  if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size > limit)
    throw TooLarge(entry, limit);
  zip_file_t* part = zip_fopen_index(archive_, index, 0);
  if (!part)
    throw FileFormatError(file_.string() + ": cannot read the part " + entry + " (" +
                          zip_strerror(archive_) + ")");
  return PartStream(*this, entry, limit, part);
}

PartStream::PartStream(const ZipArchive& zip, std::string entry, size_t limit, zip_file* file)
    : zip_(&zip), entry_(std::move(entry)), limit_(limit), file_(file) {}

PartStream::PartStream(PartStream&& other) noexcept
    : zip_(other.zip_),
      entry_(std::move(other.entry_)),
      limit_(other.limit_),
      total_(other.total_),
      file_(std::exchange(other.file_, nullptr)),
      failed_(other.failed_) {}

PartStream::~PartStream() {
  if (file_) zip_fclose(file_);
}

size_t PartStream::Read(char* into, size_t room) {
  zip_int64_t got = zip_fread(file_, into, room);
  if (got < 0) {
    failed_ = true;
    bool checksum = zip_error_code_zip(zip_file_get_error(file_)) == ZIP_ER_CRC;
    throw FileFormatError(zip_->file_.string() + ": the part " + entry_ + " is damaged (" +
                          (checksum ? std::string("its checksum does not match")
                                    : std::string(zip_file_strerror(file_))) +
                          ")");
  }
  total_ += static_cast<size_t>(got);
  if (total_ > limit_) {
    failed_ = true;
    throw zip_->TooLarge(entry_, limit_);
  }
  return static_cast<size_t>(got);
}

void PartStream::CheckRest() {
  if (failed_) return;
  std::vector<char> chunk(kFirstMapping);
  while (Read(chunk.data(), chunk.size()) > 0) {
  }
}

FileFormatError ZipArchive::TooLarge(const std::string& entry, size_t limit) const {
  return FileFormatError(file_.string() + ": the part " + entry + " inflates to more than " +
                         std::to_string(limit >> 20) +
                         " MiB, far more than any workbook this program reads; refused");
}

// The entry declares no size, or one libdeflate found false. The mapping starts at the declared
// size and doubles as the bytes come; when the system grants no more, the rest is inflated
// only to count it, to tell a part over the limit from one too large for the memory left.
PartContent ZipArchive::Stream(zip_int64_t index, const std::string& entry, size_t declared,
                               size_t limit) const {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> part(zip_fopen_index(archive_, index, 0),
                                                          zip_fclose);
  if (!part)
    throw FileFormatError(file_.string() + ": cannot read the part " + entry + " (" +
                          zip_strerror(archive_) + ")");
  auto read = [&](char* into, size_t room) {
    zip_int64_t got = zip_fread(part.get(), into, room);
    if (got < 0)
      throw FileFormatError(file_.string() + ": the part " + entry + " is damaged (" +
                            zip_file_strerror(part.get()) + ")");
    return static_cast<size_t>(got);
  };
  PartContent content;
  size_t total = 0;
  size_t capacity = std::min(std::max(declared, kFirstMapping), limit);
  while (content.Reserve(capacity)) {
    while (total < capacity) {
      size_t got = read(content.data() + total, capacity - total);
      if (got == 0) {
        content.size_ = total;
        return content;
      }
      total += got;
    }
    if (capacity == limit) {  // full: one byte more is one too many
      char probe;
      if (read(&probe, 1) == 0) {
        content.size_ = total;
        return content;
      }
      throw TooLarge(entry, limit);
    }
    capacity = std::min(capacity * 2, limit);
  }
  content = PartContent();
  std::vector<char> chunk(kFirstMapping);
  while (size_t got = read(chunk.data(), chunk.size())) {
    total += got;
    if (total > limit) throw TooLarge(entry, limit);
  }
  throw FileFormatError(file_.string() + ": the part " + entry + " inflates to " +
                        std::to_string(total >> 20) +
                        " MiB, more than the memory left can hold; the workbook is too large "
                        "for this computer");
}

}  // namespace corvatel
