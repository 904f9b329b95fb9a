/*
 * Settles on one LibreOffice installation for the process and, when the UNO libraries already
 * loaded come from another folder, runs the program again with that installation's libraries. A
 * candidate needs an executable soffice and a fundamentalrc either beside it or where its link
 * leads. FindOffice returns the first that has both and notes the places that failed, from which
 * its last error is built. TheOffice keeps the result, and UseOfficeLibraries compares it with
 * what the dynamic linker loaded.
 */
#include "host/libreoffice/office_installation.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace corvatel::host {
namespace {

namespace fs = std::filesystem;

// The file type is tested as well because access() grants X_OK on a folder that may be entered. A
// path that does not exist gives false, not an exception.
bool Executable(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && access(file.c_str(), X_OK) == 0;
}

// The program folder of an soffice: the folder it lies in, or the one its link leads to (as
// /usr/bin/soffice leads to Debian's), whichever holds the URE bootstrap file.
std::optional<fs::path> ProgramFolderOf(const fs::path& soffice) {
  std::error_code error;
  fs::path here = fs::absolute(soffice, error).parent_path();
  // Links are resolved in the result because UseOfficeLibraries compares it with a resolved path.
  if (fs::exists(here / "fundamentalrc", error)) return fs::weakly_canonical(here, error);
  fs::path real = fs::canonical(soffice, error);
  if (!error && fs::exists(real.parent_path() / "fundamentalrc", error)) return real.parent_path();
  return std::nullopt;
}

// The version the installation records for its About box, from its registry.
std::string RecordedVersion(const fs::path& program) {
  std::ifstream in(program.parent_path() / "share" / "registry" / "main.xcd", std::ios::binary);
  if (!in) return "";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The registry is searched as plain text, not parsed as XML; the key matches only where the name
  // is the element's last attribute.
  const std::string key = "oor:name=\"ooSetupVersionAboutBox\">";
  size_t at = text.find(key);
  if (at == std::string::npos) return "";
  size_t open = text.find("<value>", at);
  size_t close = text.find("</value>", open);
  // A value more than 200 characters past the key is taken to belong to a later property.
  if (open == std::string::npos || close == std::string::npos || open - at > 200) return "";
  open += 7;
  std::string version = text.substr(open, close - open);
  // Anything overlong or holding another tag counts as no version, which Describe then leaves out.
  if (version.size() > 40 || version.find('<') != std::string::npos) return "";
  return version;
}

OfficeInstallation Make(fs::path soffice, fs::path program, std::string found_by) {
  OfficeInstallation office{std::move(soffice), std::move(program), std::move(found_by), ""};
  // Read through office.program, since the parameter `program` has been moved from by now.
  office.version = RecordedVersion(office.program);
  return office;
}

// "libreoffice25.2" after "libreoffice7.6": the numbers in the names compared as numbers.
bool NewerName(const std::string& a, const std::string& b) {
  // Collects each run of digits: "libreoffice25.2" gives {25, 2} and "libreoffice7.6" gives {7,
  // 6}.
  auto numbers = [](const std::string& name) {
    std::vector<long> parts;
    for (size_t i = 0; i < name.size();) {
      if (std::isdigit(static_cast<unsigned char>(name[i]))) {
        size_t end = i;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
        // At most nine digits are converted, so std::stol cannot overflow; the rest of the run is
        // skipped.
        parts.push_back(std::stol(name.substr(i, std::min<size_t>(end - i, 9))));
        i = end;
      } else {
        ++i;
      }
    }
    return parts;
  };
  auto na = numbers(a), nb = numbers(b);
  // Vectors compare element by element, so {25, 2} beats {7, 6} at 25 > 7, and {7, 6, 1} beats its
  // own prefix {7, 6}.
  if (na != nb) return na > nb;
  return a > b;
}

}  // namespace

OfficeInstallation FindOffice(const OfficeSearch& search) {
  // An empty value counts as unset.
  if (search.corvatel_office && *search.corvatel_office) {
    fs::path given = search.corvatel_office;
    std::error_code error;
    fs::path soffice = given;
    // A folder may be the program folder or the one above it; when neither holds an executable
    // soffice, the path stays at the first guess and fails the check below.
    if (fs::is_directory(given, error)) {
      soffice = given / "soffice";
      if (!Executable(soffice) && Executable(given / "program" / "soffice"))
        soffice = given / "program" / "soffice";
    }
    if (!Executable(soffice))
      throw std::runtime_error("CORVATEL_OFFICE is \"" + given.string() +
                               "\", which is neither an soffice program nor a folder holding "
                               "one; set it to LibreOffice's soffice or its program folder, or "
                               "unset it to use the installed LibreOffice");
    auto program = ProgramFolderOf(soffice);
    if (!program)
      throw std::runtime_error("CORVATEL_OFFICE is \"" + given.string() + "\": " +
                               soffice.string() +
                               " is not in a LibreOffice program folder (no fundamentalrc "
                               "beside it)");
    // The soffice keeps the path as given, links included, while the program folder may be where a
    // link leads.
    return Make(fs::absolute(soffice, error), *program, "CORVATEL_OFFICE");
  }

  std::vector<std::string> tried = {"CORVATEL_OFFICE (not set)"};
  fs::path debian = search.debian / "soffice";
  if (Executable(debian)) {
    if (auto program = ProgramFolderOf(debian))
      return Make(debian, *program, "Debian's installation");
    tried.push_back(debian.string() + " (no fundamentalrc beside it)");
  } else {
    tried.push_back(debian.string() + " (Debian's installation: missing)");
  }

  std::vector<fs::path> found;
  std::error_code error;
  // The error_code forms end the loop quietly when the folder is missing or cannot be read,
  // leaving whatever was found so far.
  for (fs::directory_iterator it(search.opt, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.rfind("libreoffice", 0) == 0 && Executable(it->path() / "program" / "soffice"))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return NewerName(a.filename().string(), b.filename().string());
  });
  for (const fs::path& folder : found) {
    fs::path soffice = folder / "program" / "soffice";
    if (auto program = ProgramFolderOf(soffice)) return Make(soffice, *program, "/opt");
    tried.push_back(soffice.string() + " (no fundamentalrc beside it)");
  }
  // Folders that were found but did not serve have their own entries already, so the pattern is
  // listed only when there were none.
  if (found.empty())
    tried.push_back((search.opt / "libreoffice*" / "program" / "soffice").string() + " (none)");

  std::ostringstream message;
  message << "LibreOffice was not found; tried: ";
  for (size_t i = 0; i < tried.size(); ++i) message << (i ? "; " : "") << tried[i];
  message << ". Install it (scripts/setup installs Debian's libreoffice-calc-nogui) or set "
             "CORVATEL_OFFICE to an soffice program";
  throw std::runtime_error(message.str());
}

// When FindOffice throws, the static stays uninitialized and the next call searches again; this is
// how an error swallowed in UseOfficeLibraries comes up at the first real use.
const OfficeInstallation& TheOffice() {
  static const OfficeInstallation office = [] {
    OfficeSearch search;
    search.corvatel_office = std::getenv("CORVATEL_OFFICE");
    return FindOffice(search);
  }();
  return office;
}

std::string Describe(const OfficeInstallation& office) {
  return "LibreOffice" + (office.version.empty() ? std::string() : " " + office.version) +
         " at " + office.soffice.string() + " (" + office.found_by + ")";
}

void UseOfficeLibraries(char** argv) {
  const OfficeInstallation* office = nullptr;
  try {
    office = &TheOffice();
  } catch (const std::exception&) {
    return;
  }
  // Where the UNO runtime's base library (libuno_sal) was loaded from.
  void* symbol = dlsym(RTLD_DEFAULT, "rtl_uString_new");
  Dl_info info{};
  if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return;
  std::error_code error;
  fs::path loaded = fs::weakly_canonical(fs::absolute(info.dli_fname).parent_path(), error);
  if (error || loaded == office->program) return;
  // The marker names the folder a run was already repeated for. Without it, libraries that load
  // from elsewhere despite LD_LIBRARY_PATH would make the program restart itself for ever.
  const char* done = std::getenv("CORVATEL_OFFICE_LIBRARIES");
  if (done && office->program == done) return;  // run again already; the libraries stay
  std::string path = office->program.string();
  // An empty old value is not appended, because the linker reads an empty entry as the current
  // directory.
  if (const char* before = std::getenv("LD_LIBRARY_PATH"); before && *before)
    path += std::string(":") + before;
  setenv("LD_LIBRARY_PATH", path.c_str(), 1);
  setenv("CORVATEL_OFFICE_LIBRARIES", office->program.c_str(), 1);
  // The linker reads LD_LIBRARY_PATH only at program start, hence the new run. execv returns only
  // on failure, and the program then goes on with the libraries it has.
  execv("/proc/self/exe", argv);
}

}  // namespace corvatel::host
