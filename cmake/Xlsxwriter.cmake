# libxlsxwriter as the target corvatel_xlsxwriter. On Windows (vcpkg, the MinGW-w64 cross
# build) by pkg-config, which brings a static library's own dependencies. On Linux by its
# header and shared library: Debian 13's xlsxwriter.pc puts minizip's include folder on the
# path, whose zip.h hides libzip's from every file that includes both.
add_library(corvatel_xlsxwriter INTERFACE)
if(WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  target_link_libraries(corvatel_xlsxwriter INTERFACE PkgConfig::XLSXWRITER)
else()
  find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
  find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
  target_include_directories(corvatel_xlsxwriter SYSTEM INTERFACE ${XLSXWRITER_INCLUDE_DIR})
  target_link_libraries(corvatel_xlsxwriter INTERFACE ${XLSXWRITER_LIBRARY})
endif()
