# The third-party libraries of the Windows build come from vcpkg (vcpkg.json at the root), found
# through vcpkg's CMake toolchain: date, expat, GoogleTest and benchmark by their CMake packages,
# libzip, libdeflate and libxlsxwriter by pkg-config as on Linux, with the pkgconf vcpkg builds
# for the host; libcsv, which installs neither, by its header and library under the name `csv`
# that io/ links. docs/windows.md lists what vcpkg lacks.
find_program(PKG_CONFIG_EXECUTABLE NAMES pkgconf pkg-config
  HINTS "${VCPKG_INSTALLED_DIR}/${VCPKG_HOST_TRIPLET}/tools/pkgconf"
        "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/tools/pkgconf")

find_path(CSV_INCLUDE_DIR csv.h REQUIRED)
find_library(CSV_LIBRARY NAMES csv libcsv REQUIRED)
add_library(csv UNKNOWN IMPORTED GLOBAL)
set_target_properties(csv PROPERTIES
  IMPORTED_LOCATION "${CSV_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CSV_INCLUDE_DIR}")

# The presets build into build-<preset> inside the source tree; git leaves it alone.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/.gitignore)
  file(WRITE ${CMAKE_BINARY_DIR}/.gitignore "*\n")
endif()
