#include "reports/library_messages.h"

namespace corvatel {

// The C runtime's stderr here is a function's result, not a variable to replace; the library's
// lines reach the console beside the program's own.
struct LibraryMessages::State {};

LibraryMessages::LibraryMessages() : state_(nullptr) {}
LibraryMessages::~LibraryMessages() = default;

bool IsLibraryMessage(const std::string& line) {
  return line.rfind("[ERROR]", 0) == 0 || line.rfind("[WARNING]", 0) == 0;
}

}  // namespace corvatel
