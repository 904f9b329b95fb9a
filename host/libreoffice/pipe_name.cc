/*
 * Builds a pipe name from the process id, a random tag and the caller's role, and refuses it when
 * an office already answers there.
 */
#include "host/libreoffice/pipe_name.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "host/libreoffice/uno_host.h"

namespace corvatel::host {

std::string NewPipeName(const std::string& role) {
  std::random_device random;
  char tag[16];
  // Eight hex digits and the terminator fit into the 16 bytes; 255 becomes "000000ff".
  std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
  std::string pipe = "corvatel_model_" + std::to_string(getpid()) + "_" + tag + "_" + role;
  if (LibreOfficeHost::Accepts(pipe))
    throw std::runtime_error("an office already accepts connections on the pipe \"" + pipe +
                             "\"; a run only attaches to the office it started");
  return pipe;
}

}  // namespace corvatel::host
