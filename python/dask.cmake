# tavrin.dask, the package's pure-Python part for Dask distributed, and the
# program tavrin-ws-dask that runs it. Included by python/CMakeLists.txt
# after the extension module: it uses Python3_EXECUTABLE,
# TAVRIN_PYTHON_INSTALL_DIR and the build tree's python/ directory.
set(TAVRIN_DASK_FILES
    __init__.py
    _entry_facts.py
    _input_checks.py
    _binding.py
    _jobs.py
    _kb_ref.py
    _options.py
    _pair_blocks.py
    _parts.py
    _runner.py
    _tasks.py
    _worker_cache.py
    cli.py)

foreach(file ${TAVRIN_DASK_FILES})
  configure_file(tavrin/dask/${file}
                 ${CMAKE_CURRENT_BINARY_DIR}/tavrin/dask/${file} COPYONLY)
endforeach()

# In the build tree: build/python/tavrin-ws-dask, beside the package.
set(TAVRIN_DASK_SCRIPT_TO_PACKAGE ".")
configure_file(tavrin-ws-dask.in ${CMAKE_CURRENT_BINARY_DIR}/tavrin-ws-dask
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

if(TAVRIN_INSTALL)
  file(RELATIVE_PATH TAVRIN_DASK_SCRIPT_TO_PACKAGE
       ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${TAVRIN_PYTHON_INSTALL_DIR})
  configure_file(tavrin-ws-dask.in
                 ${CMAKE_CURRENT_BINARY_DIR}/install/tavrin-ws-dask @ONLY)
  list(TRANSFORM TAVRIN_DASK_FILES PREPEND tavrin/dask/)
  install(FILES ${TAVRIN_DASK_FILES}
          DESTINATION ${TAVRIN_PYTHON_INSTALL_DIR}/tavrin/dask)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/install/tavrin-ws-dask
          DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
