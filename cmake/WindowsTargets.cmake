# The Windows program, corvatel.exe on the Excel host, and what stays out of a Windows build.
# Included by the root CMakeLists.txt on Windows after every subdirectory.

# These need LibreOffice or POSIX calls (fork, getrusage). They remain defined, out of the
# default build; the office tests among them carry the label "office" (ctest -LE office).
set(CORVATEL_NOT_ON_WINDOWS
  corvatel_uno_host uno_host_test office_installation_test host_bench
  corvatel corvatel-run end_with_launcher_probe single_case_bench batch_bench
  corvatel_model make_model model_bench proforma_test model_test xlsx_office_test
  load_shapes_bench avoided_cost_bench
  # Reads the reports back with Python's openpyxl.
  report_workbook_test
  # Runs the example's generators as a shell runs them, with POSIX quoting.
  example_data_test)
# Tests that name their scratch folders by getpid() from <unistd.h>, which MinGW-w64 has and
# MSVC has not.
set(CORVATEL_UNISTD_TESTS app_test pv_chain_test weather_test csv_test xlsx_test loads_test
  batch_test single_case_test batch_run_test valuation_test bad_input_test workbook_archives_test)
if(NOT MINGW)
  list(APPEND CORVATEL_NOT_ON_WINDOWS ${CORVATEL_UNISTD_TESTS})
endif()
foreach(target IN LISTS CORVATEL_NOT_ON_WINDOWS)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endforeach()

# The manifest makes the process's code page UTF-8 (Windows 10 1903 and later), so the
# program's UTF-8 paths reach the file system as they are, through std::filesystem and the C
# libraries alike.
add_executable(corvatel_windows
  ${CMAKE_SOURCE_DIR}/app/main_windows.cc ${CMAKE_SOURCE_DIR}/app/corvatel_windows.manifest)
set_target_properties(corvatel_windows PROPERTIES OUTPUT_NAME corvatel)
target_link_libraries(corvatel_windows PRIVATE corvatel_app corvatel_com_host corvatel_check_engine
  corvatel_engine_host)

# The cross build's executables find the time-zone files beside them, as in the package.
if(MINGW)
  set_target_properties(calendar_dump make_load_shapes make_pv_module make_avoided_costs
    PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_custom_target(corvatel_tzdata ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CORVATEL_WINDOWS_DEPS}/share/tzdata
      ${CMAKE_BINARY_DIR}/tzdata)
endif()

# corvatel-tests.exe: every test that needs no office in one executable, for running under
# wine and from the Windows package. Each test program's sources, libraries and definitions
# (where its data lies) go in as they are.
if(MINGW)
  set(windows_tests host_test com_convert_test timebase_test storage_test solar_position_test
    pv_sim_test progress_report_test charts_workbook_test bad_input_test workbook_archives_test
    cells_test engine_formula_test engine_eval_test engine_workbook_test
    engine_native_host_test engine_rules_test engine_excel_rules_test check_test ${CORVATEL_UNISTD_TESTS})
  find_package(ZLIB REQUIRED)  # imported where the tests that use it are defined
  add_executable(corvatel-tests)
  foreach(test IN LISTS windows_tests)
    get_target_property(folder ${test} SOURCE_DIR)
    get_target_property(sources ${test} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      target_sources(corvatel-tests PRIVATE ${source})
    endforeach()
    get_target_property(libraries ${test} LINK_LIBRARIES)
    target_link_libraries(corvatel-tests PRIVATE ${libraries})
    get_target_property(definitions ${test} COMPILE_DEFINITIONS)
    if(definitions)
      target_compile_definitions(corvatel-tests PRIVATE ${definitions})
    endif()
    get_target_property(dependencies ${test} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
      add_dependencies(corvatel-tests ${dependencies})
    endif()
    # Built on demand only: corvatel-tests holds them all.
    set_target_properties(${test} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
endif()
