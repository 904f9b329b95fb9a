# The MinGW-w64 cross build (scripts/build-windows): the third-party libraries that
# scripts/windows-deps builds for Windows from Debian's source packages, static, under
# CORVATEL_WINDOWS_DEPS (lib/, include/, lib/pkgconfig/, the CMake packages). They are found
# as on Linux: date, GoogleTest and expat by CMake, libzip, libdeflate, libxlsxwriter, nettle
# and PCRE2 by pkg-config (asked for the static libraries' own dependencies too), libcsv by its
# header and library (cmake/WindowsDependencies.cmake).
if(NOT EXISTS "${CORVATEL_WINDOWS_DEPS}/SOURCES.txt")
  message(FATAL_ERROR "no libraries for Windows in ${CORVATEL_WINDOWS_DEPS}; "
                      "scripts/build-windows builds them first (scripts/windows-deps)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${CORVATEL_WINDOWS_DEPS}")
set(date_DIR "${CORVATEL_WINDOWS_DEPS}/CMake")  # where date's build puts it on Windows
set(ENV{PKG_CONFIG_LIBDIR} "${CORVATEL_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# expat's static library: its header must not declare the functions as a DLL's.
find_package(EXPAT REQUIRED)
set_property(TARGET EXPAT::EXPAT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
# PCRE2's static library: likewise (PCRE2 10.42's pkg-config file does not say it).
add_compile_definitions(PCRE2_STATIC)
