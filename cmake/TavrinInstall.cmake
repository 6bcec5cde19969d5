# Helpers for the two shared libraries and for installing them.
include(GNUInstallDirs)

# Public headers go to <prefix>/include/tavrin, so that their short names
# (Tavrin_Def.h, tavrin_status.h) cannot meet another package's.
set(TAVRIN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tavrin)
set(TAVRIN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrin)

# Properties every shared library of the project has: hidden symbols but for
# the export macros, a version and SOVERSION, the name it is exported under
# (Tavrin::<export_name>), and on Windows the DLL name hosts expect
# (Tavrin_WS_Api.dll, without MinGW's "lib").
function(tavrin_shared_library target export_name)
  set_target_properties(${target} PROPERTIES
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      EXPORT_NAME ${export_name})
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
endfunction()

# Writes and installs <name>.pc for a library. The file finds its prefix from
# its own place (${pcfiledir}), so an install that is moved or made with
# `cmake --install --prefix` elsewhere still works.
function(tavrin_pkg_config name target description requires)
  file(RELATIVE_PATH TAVRIN_PC_TO_PREFIX
       ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" TAVRIN_PC_TO_PREFIX "${TAVRIN_PC_TO_PREFIX}")
  set(TAVRIN_PC_NAME ${name})
  set(TAVRIN_PC_DESCRIPTION ${description})
  set(TAVRIN_PC_REQUIRES ${requires})
  set(TAVRIN_PC_LIB ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tavrin.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
