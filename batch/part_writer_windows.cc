/*
 * Builds a PartWriter that ignores its path and takes no lock.
 */
#include "batch/part_writer.h"

namespace corvatel {

PartWriter::PartWriter(const std::filesystem::path&) {}
PartWriter::PartWriter(PartWriter&&) noexcept {}
PartWriter::~PartWriter() = default;

}  // namespace corvatel
