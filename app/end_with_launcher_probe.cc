// A corvatel that does nothing but wait, for the test of how a killed launcher's processes end
// (launch/corvatel_process_test.cc): it ends as corvatel does, through EndWithTheLauncher.
#include <unistd.h>

#include "app/end_with_launcher.h"

int main() {
  if (!corvatel::EndWithTheLauncher()) return 1;
  for (;;) pause();
}
