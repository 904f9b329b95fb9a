# The MinGW-w64 cross build (scripts/build-windows, CORVATEL_HOST_ONLY=ON) has no third-party
# library built for Windows. It builds host/ and compiles the Windows entry point, with:
# - GoogleTest compiled from the sources Debian's googletest package installs;
# - the date library's date.h, which the entry point's headers reach and which needs no
#   compiled part, through a folder of the build tree that holds only a link to Debian's
#   /usr/include/date, so nothing else of the build machine's /usr/include leaks in.
if(NOT WIN32)
  message(FATAL_ERROR "CORVATEL_HOST_ONLY is for the MinGW-w64 cross build: cmake --preset mingw-host")
endif()

set(GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(DATE_HEADERS /usr/include/date CACHE PATH "date.h's folder (Debian: libhowardhinnant-date-dev)")
if(NOT EXISTS ${GOOGLETEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${GOOGLETEST_SOURCES}; run scripts/setup")
endif()
if(NOT EXISTS ${DATE_HEADERS}/date.h)
  message(FATAL_ERROR "no date.h in ${DATE_HEADERS}; run scripts/setup")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gmock gtest_main)  # GoogleTest 1.11 and later name them so themselves
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/date-headers)
file(CREATE_LINK ${DATE_HEADERS} ${CMAKE_BINARY_DIR}/date-headers/date SYMBOLIC)
add_library(corvatel_date_headers INTERFACE)
target_include_directories(corvatel_date_headers SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/date-headers)
