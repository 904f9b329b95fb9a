#include "io/sha256.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace corvatel {

Sha256::Sha256() { sha256_init(&state_); }

void Sha256::Add(const void* data, size_t size) {
  sha256_update(&state_, size, static_cast<const uint8_t*>(data));
}

void Sha256::Add(const std::string& text) {
  uint64_t size = text.size();
  Add(&size, sizeof size);
  Add(text.data(), text.size());
}

std::string Sha256::Hex() {
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&state_, sizeof digest, digest);
  std::string hex;
  char pair[3];
  for (uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

std::string FileSha256(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return "missing";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string() + " to fingerprint the batch");
  Sha256 hash;
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), buffer.size());
    hash.Add(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  if (in.bad())
    throw std::runtime_error("cannot read " + file.string() + " to fingerprint the batch");
  return hash.Hex();
}

}  // namespace corvatel
