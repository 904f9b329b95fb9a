#include "app/end_with_launcher.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace corvatel {
namespace {

volatile sig_atomic_t launcher = 0;
volatile sig_atomic_t office_group = 0;

long Number(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 1 ? value : 0;
}

// Only what is safe in a signal handler. A SIGTERM while the launcher lives is its Ctrl-C
// passed on: the launcher ends the office itself.
void OnTerminate(int signal_number) {
  if (office_group > 0 && getppid() != launcher) kill(-office_group, SIGTERM);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

bool EndWithTheLauncher() {
  launcher = static_cast<sig_atomic_t>(Number(std::getenv("CORVATEL_LAUNCHER_PID")));
  if (launcher == 0) return true;
  office_group = static_cast<sig_atomic_t>(Number(std::getenv("CORVATEL_OFFICE_GROUP")));
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The launcher may have ended before the request above was made.
  if (getppid() != launcher) {
    if (office_group > 0) kill(-office_group, SIGTERM);
    return false;
  }
  return true;
}

}  // namespace corvatel
