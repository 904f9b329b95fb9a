// The lines libxlsxwriter prints on standard error itself ("[ERROR][packager.c:1532]: Error in
// writing member in the zipfile") kept off the console: the program reports every failure of
// the library in a line of its own, naming the report's path and the system's reason, from the
// library's error code and errno. Lines that other code prints meanwhile pass on as they are.
#ifndef CORVATEL_REPORTS_LIBRARY_MESSAGES_H_
#define CORVATEL_REPORTS_LIBRARY_MESSAGES_H_

#include <string>

namespace corvatel {

// While one lives, the C library's standard error stream is a buffer; its destructor puts the
// stream back and passes on every line that is not the library's. On Windows, where that
// stream cannot be replaced, it does nothing.
// REQUIRES: one at a time in the process (a second one waits for the first).
class LibraryMessages {
 public:
  LibraryMessages();
  ~LibraryMessages();
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

 private:
  struct State;
  State* state_;
};

// Whether `line` is one the library prints itself: "[ERROR]..." or "[WARNING]...".
bool IsLibraryMessage(const std::string& line);

}  // namespace corvatel

#endif  // CORVATEL_REPORTS_LIBRARY_MESSAGES_H_
