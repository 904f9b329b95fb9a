#include "app/version.h"

#include "version_info.h"

namespace corvatel {

std::string VersionText() {
  return std::string(CORVATEL_VERSION) + " (commit " + CORVATEL_COMMIT + ")";
}

}  // namespace corvatel
