#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "reports/library_messages.h"

namespace corvatel {
namespace {

std::mutex& Held() {
  static std::mutex held;
  return held;
}

}  // namespace

// glibc's stderr is an ordinary variable, which the library reads at every message; the
// streams of std::cerr took their FILE at start-up and are not affected.
struct LibraryMessages::State {
  std::unique_lock<std::mutex> hold{Held()};
  FILE* console = nullptr;
  FILE* buffer = nullptr;
  char* text = nullptr;
  size_t size = 0;
};

LibraryMessages::LibraryMessages() : state_(new State) {
  int saved = errno;
  state_->buffer = open_memstream(&state_->text, &state_->size);
  if (state_->buffer) {
    state_->console = stderr;
    stderr = state_->buffer;
  }
  errno = saved;
}

LibraryMessages::~LibraryMessages() {
  int saved = errno;
  if (state_->buffer) {
    stderr = state_->console;
    std::fclose(state_->buffer);
    std::string text(state_->text ? state_->text : "", state_->size);
    std::free(state_->text);
    size_t begin = 0;
    while (begin < text.size()) {
      size_t end = text.find('\n', begin);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(begin, end - begin);
      if (!IsLibraryMessage(line)) std::fputs(line.c_str(), stderr);
      begin = end;
    }
  }
  delete state_;
  errno = saved;
}

bool IsLibraryMessage(const std::string& line) {
  return line.rfind("[ERROR]", 0) == 0 || line.rfind("[WARNING]", 0) == 0;
}

}  // namespace corvatel
