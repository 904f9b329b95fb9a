/*
 * Checks the search for an installation against small fake ones built in a scratch folder, so the
 * outcome does not depend on what the machine has installed. Each test lays out the installations
 * it needs with Install, points FindOffice at them through Search, and looks at the result or at
 * the text of the error. Choosing among libraries and running the program again are not exercised
 * here.
 */
#include "host/libreoffice/office_installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace corvatel::host {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Installations laid out in a scratch folder: program/soffice (executable), fundamentalrc beside
// it, and the version in share/registry/main.xcd as LibreOffice records it.
class OfficeInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; remove_all clears what
    // an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("office_installation_test_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "opt");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns the program folder; with `rc` false the soffice is executable but has no fundamentalrc
  // beside it.
  fs::path Install(const fs::path& base, const std::string& version, bool rc = true) {
    fs::create_directories(base / "program");
    fs::create_directories(base / "share" / "registry");
    std::ofstream(base / "program" / "soffice") << "#!/bin/sh\n";
    // A file made by ofstream has no execute permission, and FindOffice passes over an soffice
    // without it.
    chmod((base / "program" / "soffice").c_str(), 0755);
    if (rc) std::ofstream(base / "program" / "fundamentalrc") << "[Bootstrap]\n";
    // The shorter ooSetupVersion comes first with a value of its own, so reading the wrong
    // property would give 7.4.
    std::ofstream(base / "share" / "registry" / "main.xcd")
        << "<prop oor:name=\"ooSetupVersion\">\n        <value>7.4</value>\n      </prop>\n"
           "<prop oor:name=\"ooSetupVersionAboutBox\">\n        <value>" << version
        << "</value>\n      </prop>\n";
    return base / "program";
  }
  // Replaces both default places, and passes the variable directly so that the environment plays
  // no part.
  OfficeSearch Search(const char* variable = nullptr) {
    return {variable, root_ / "usr" / "lib" / "libreoffice" / "program", root_ / "opt"};
  }

  fs::path root_;
};

TEST_F(OfficeInstallationTest, TakesTheVariableThenDebianThenTheNewestUnderOpt) {
  fs::path debian = Install(root_ / "usr" / "lib" / "libreoffice", "7.4.7.2");
  fs::path old_opt = Install(root_ / "opt" / "libreoffice7.6", "7.6.7.2");
  fs::path new_opt = Install(root_ / "opt" / "libreoffice25.2", "25.2.3.2");
  // Lies outside both searched places, so only the variable can lead to it.
  fs::path own = Install(root_ / "home" / "lo", "24.8.1.1");
  fs::create_directories(root_ / "bin");
  fs::create_symlink(own / "soffice", root_ / "bin" / "soffice");

  OfficeInstallation office = FindOffice(Search());
  EXPECT_EQ(office.soffice, debian / "soffice");
  EXPECT_EQ(office.found_by, "Debian's installation");
  EXPECT_EQ(office.version, "7.4.7.2");
  EXPECT_EQ(Describe(office), "LibreOffice 7.4.7.2 at " + (debian / "soffice").string() +
                                  " (Debian's installation)");

  // With Debian's gone, the search goes on to the two installations under opt.
  fs::remove_all(root_ / "usr");
  office = FindOffice(Search());
  // Compared as text, "libreoffice7.6" would come out ahead, since '7' is greater than '2'.
  EXPECT_EQ(office.soffice, new_opt / "soffice") << "25.2 is newer than 7.6";
  EXPECT_EQ(office.program, new_opt);
  EXPECT_EQ(office.found_by, "/opt");
  EXPECT_EQ(office.version, "25.2.3.2");

  // The variable wins over every installation, as an soffice, its folder, the installation's
  // folder or a link to the soffice (whose program folder is where the link leads).
  for (const fs::path& given : {own / "soffice", own, own.parent_path(), root_ / "bin" / "soffice"}) {
    office = FindOffice(Search(given.c_str()));
    // Only the program folder is compared, because the soffice path differs with the form given:
    // the link, for one, stays bin/soffice.
    EXPECT_EQ(office.program, own) << given;
    EXPECT_EQ(office.found_by, "CORVATEL_OFFICE") << given;
    EXPECT_EQ(office.version, "24.8.1.1") << given;
  }
  (void)old_opt;
}

// SetUp leaves opt empty and creates no usr, so each of the three places fails and must appear in
// the message with its reason.
TEST_F(OfficeInstallationTest, SaysEveryPlaceItTriedWhenNoneServes) {
  try {
    FindOffice(Search());
    FAIL() << "no installation was found, yet no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("CORVATEL_OFFICE (not set)"));
    EXPECT_THAT(e.what(), HasSubstr((root_ / "usr/lib/libreoffice/program/soffice").string() +
                                    " (Debian's installation: missing)"));
    EXPECT_THAT(e.what(), HasSubstr((root_ / "opt/libreoffice*/program/soffice").string() +
                                    " (none)"));
  }
}

TEST_F(OfficeInstallationTest, AVariableThatLeadsNowhereIsAnErrorNotAFallback) {
  // A working installation stands ready in Debian's place, so a fallback would succeed and reach
  // ADD_FAILURE.
  Install(root_ / "usr" / "lib" / "libreoffice", "7.4.7.2");
  fs::path without_rc = Install(root_ / "broken", "1.0", /*rc=*/false);
  struct Case {
    fs::path given;
    std::string says;
  };
  // The cases are a path that does not exist, a folder with no soffice directly or under program,
  // and an executable soffice without its fundamentalrc.
  for (const Case& c : {Case{root_ / "missing" / "soffice", "neither an soffice program nor"},
                        Case{root_ / "opt", "neither an soffice program nor"},
                        Case{without_rc / "soffice", "no fundamentalrc beside it"}}) {
    try {
      FindOffice(Search(c.given.c_str()));
      ADD_FAILURE() << c.given << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr("CORVATEL_OFFICE is \"" + c.given.string() + "\"")) << c.given;
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.given;
    }
  }
}

// Without main.xcd the installation is still accepted; the version is empty, and Describe drops it
// together with its leading space.
TEST_F(OfficeInstallationTest, AnUnrecordedVersionLeavesItOut) {
  fs::path program = Install(root_ / "usr" / "lib" / "libreoffice", "7.4.7.2");
  fs::remove(program.parent_path() / "share" / "registry" / "main.xcd");
  OfficeInstallation office = FindOffice(Search());
  EXPECT_EQ(office.version, "");
  EXPECT_EQ(Describe(office), "LibreOffice at " + (program / "soffice").string() +
                                  " (Debian's installation)");
}

}  // namespace
}  // namespace corvatel::host
