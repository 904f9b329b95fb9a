// The names of the pipes the program's offices accept on. Every office a launcher starts has a
// pipe of its own, so that no run ever attaches to another run's office.
#ifndef CORVATEL_HOST_LIBREOFFICE_PIPE_NAME_H_
#define CORVATEL_HOST_LIBREOFFICE_PIPE_NAME_H_

#include <string>

namespace corvatel::host {

// A pipe name no office on this machine uses: "corvatel_model_<process>_<random>_<role>".
// Throws std::runtime_error naming the pipe when an office already accepts on it.
std::string NewPipeName(const std::string& role);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_PIPE_NAME_H_
