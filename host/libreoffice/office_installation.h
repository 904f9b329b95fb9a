// Which LibreOffice the program starts and talks to. Nothing assumes Debian's path: the
// installation is found once, in this order, and every use (the office started, the UNO
// libraries and bootstrap of this process, what --version says) follows the same one:
//   1. CORVATEL_OFFICE: an soffice program, or the program folder that holds one;
//   2. Debian's installation, /usr/lib/libreoffice/program;
//   3. an installation unpacked from the Document Foundation's packages, /opt/libreoffice*/
//      (the newest version first).
// When none serves, the error names every place tried, so a user sees where to install or
// what to set.
#ifndef CORVATEL_HOST_LIBREOFFICE_OFFICE_INSTALLATION_H_
#define CORVATEL_HOST_LIBREOFFICE_OFFICE_INSTALLATION_H_

#include <filesystem>
#include <string>
#include <vector>

namespace corvatel::host {

struct OfficeInstallation {
  std::filesystem::path soffice;  // the program started
  std::filesystem::path program;  // its folder: URE libraries, fundamentalrc, types
  std::string found_by;           // "CORVATEL_OFFICE", "Debian's installation", "/opt"
  std::string version;            // "7.4.7.2" as the installation records it; empty if unknown
};

// Where an installation is looked for; the defaults are the machine's own places.
struct OfficeSearch {
  const char* corvatel_office = nullptr;  // the variable's value, or null when unset
  std::filesystem::path debian = "/usr/lib/libreoffice/program";
  std::filesystem::path opt = "/opt";
};

// The installation to use. Throws std::runtime_error naming every place tried, or naming
// CORVATEL_OFFICE's value when the variable is set and does not lead to an soffice (it is
// then never passed over for another installation).
OfficeInstallation FindOffice(const OfficeSearch& search);

// FindOffice on this machine with CORVATEL_OFFICE from the environment, found once per process.
const OfficeInstallation& TheOffice();

// "LibreOffice 7.4.7.2 at /usr/lib/libreoffice/program/soffice (Debian's installation)".
std::string Describe(const OfficeInstallation& office);

// Makes this process use the UNO libraries of TheOffice(): when the ones loaded come from
// another folder, runs the program again (the same arguments) with that installation's
// program folder first on LD_LIBRARY_PATH. Call first thing in main; returns when nothing is
// to be done, when the office cannot be found (the error comes at the first use), or when a
// run again did not change the libraries.
void UseOfficeLibraries(char** argv);

}  // namespace corvatel::host

#endif  // CORVATEL_HOST_LIBREOFFICE_OFFICE_INSTALLATION_H_
