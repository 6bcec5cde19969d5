# Runs the programs of a Windows cross build under Wine: test discovery at
# build time and the tests themselves. Debian's wine64 package puts its
# binary in Wine's own folder (/usr/lib/wine), not on PATH.
find_program(TAVRIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TAVRIN_WINE NAMES wine64 wine)
if(NOT TAVRIN_WINE)
  message(FATAL_ERROR "the tests of a Windows cross build run under Wine, "
          "and none was found (Debian: apt-get install wine64), or configure "
          "with -DTAVRIN_BUILD_TESTS=OFF")
endif()
# The server of the run's Wine prefix, kept running for a whole test run by
# scripts/test-windows (run-under-wine --server).
get_filename_component(wine_dir ${TAVRIN_WINE} DIRECTORY)
find_program(TAVRIN_WINESERVER NAMES wineserver64 wineserver
             HINTS ${wine_dir} PATHS /usr/lib/wine)
if(NOT TAVRIN_WINESERVER)
  message(FATAL_ERROR "Wine's wineserver was not found beside ${TAVRIN_WINE}")
endif()
# The MinGW run-time DLLs (libstdc++, libgcc, winpthread) the programs load.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(TAVRIN_MINGW_RUNTIME_DIR ${stdcxx} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE pthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(TAVRIN_MINGW_PTHREAD_DIR ${pthread} DIRECTORY)
# A Wine prefix of the build's own, so that nothing of the user's is touched.
set(TAVRIN_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/run-under-wine.in
               ${PROJECT_BINARY_DIR}/run-under-wine @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/run-under-wine)
