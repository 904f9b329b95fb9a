# The Windows program, corvatel.exe on the Excel host, and what stays out of a Windows build.
# Included by the root CMakeLists.txt on Windows after every subdirectory.

# These need LibreOffice or POSIX calls (fork, getrusage, unistd.h). They remain defined, out
# of the default build; the office tests among them carry the label "office" (ctest -LE office).
set(CORVATEL_NOT_ON_WINDOWS
  corvatel_uno_host uno_host_test host_bench
  corvatel corvatel-run single_case_bench batch_bench
  corvatel_model make_model model_bench proforma_test model_test xlsx_office_test
  load_shapes_bench avoided_cost_bench
  # Tests that make their scratch folders and child processes the POSIX way (mkdtemp, fork,
  # getpid, setenv) or read reports back with Python's openpyxl.
  app_test pv_chain_test weather_test csv_test xlsx_test loads_test batch_test run_test
  valuation_test report_workbook_test example_data_test)
foreach(target IN LISTS CORVATEL_NOT_ON_WINDOWS)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endforeach()

if(CORVATEL_HOST_ONLY)
  # RunProgram lives in corvatel_app, which needs the third-party libraries the cross build
  # lacks: the entry point is compiled, not linked, so that its errors still show.
  add_library(corvatel_windows_main OBJECT ${CMAKE_SOURCE_DIR}/app/main_windows.cc)
  target_link_libraries(corvatel_windows_main PRIVATE corvatel_com_host corvatel_date_headers)
  # Sources of the program with Windows branches of their own and no third-party library:
  # compiled, so that those branches are checked.
  # The zip reader needs only libzip's and libdeflate's headers to compile, which are the same
  # C declarations on every platform: linked one by one into a folder of their own.
  set(header_folder ${CMAKE_BINARY_DIR}/zip-headers)
  file(MAKE_DIRECTORY ${header_folder})
  foreach(header zip.h zipconf.h libdeflate.h)
    if(NOT EXISTS ${header_folder}/${header})
      file(CREATE_LINK /usr/include/${header} ${header_folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  add_library(corvatel_windows_sources OBJECT
    ${CMAKE_SOURCE_DIR}/io/replace_file.cc ${CMAKE_SOURCE_DIR}/io/zip_archive.cc)
  target_include_directories(corvatel_windows_sources PRIVATE ${CMAKE_SOURCE_DIR})
  target_include_directories(corvatel_windows_sources SYSTEM PRIVATE ${header_folder})
  return()
endif()

# The manifest makes the process's code page UTF-8 (Windows 10 1903 and later), so the
# program's UTF-8 paths reach the file system as they are, through std::filesystem and the C
# libraries alike.
add_executable(corvatel_windows
  ${CMAKE_SOURCE_DIR}/app/main_windows.cc ${CMAKE_SOURCE_DIR}/app/corvatel_windows.manifest)
set_target_properties(corvatel_windows PROPERTIES OUTPUT_NAME corvatel)
target_link_libraries(corvatel_windows PRIVATE corvatel_app corvatel_com_host)
