# Writes OUT, a header naming the program's version (VERSION) and the commit it is built from,
# and rewrites it only when that changes, so that a new commit recompiles one file.
# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P version.cmake
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "#define CORVATEL_VERSION \"${VERSION}\"\n#define CORVATEL_COMMIT \"${commit}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" before)
endif()
if(NOT before STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
