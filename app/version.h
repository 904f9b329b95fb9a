// The program's version and the commit it was built from, as the build recorded them.
#ifndef CORVATEL_APP_VERSION_H_
#define CORVATEL_APP_VERSION_H_

#include <string>

namespace corvatel {

// "1.0.0 (commit 0123456789ab)"; the commit carries "-dirty" when the tree had changes.
std::string VersionText();

}  // namespace corvatel

#endif  // CORVATEL_APP_VERSION_H_
