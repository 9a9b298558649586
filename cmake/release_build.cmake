# cmake -DSOURCE=<source dir> -DNESTED=<folder> -DWHAT=deken|install
#       [-DBUILD=<build dir>] [-DPREFIX=<install prefix>] [-DLAUNCHER=<compiler launcher>]
#       -P release_build.cmake
# For a folder whose build is not packaged as it is (not optimised, or with
# sanitizers): builds the library alone in a Release folder NESTED and there
# makes the deken package (copied into BUILD, with its digest and objects
# list) or installs it into PREFIX.
# As many compile jobs as the caller allows (VEXA_JOBS), else four.
set(jobs 4)
if(DEFINED ENV{VEXA_JOBS})
  set(jobs $ENV{VEXA_JOBS})
endif()
set(opts -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF -DVEXA_SANITIZE=OFF -DVEXA_FUZZ=OFF)
if(LAUNCHER)
  list(APPEND opts -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${NESTED}" ${opts} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not configure the Release folder ${NESTED}")
endif()
if(WHAT STREQUAL "deken")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${NESTED}" --parallel ${jobs} --target deken RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the package of the Release folder ${NESTED} failed")
  endif()
  file(GLOB made "${NESTED}/*.dek" "${NESTED}/*.dek.sha256" "${NESTED}/*.dek.txt")
  file(COPY ${made} DESTINATION "${BUILD}")
  message(STATUS "deken: from ${NESTED} into ${BUILD}")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${NESTED}" --parallel ${jobs} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the build of the Release folder ${NESTED} failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${NESTED}" --prefix "${PREFIX}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the install from the Release folder ${NESTED} failed")
  endif()
endif()
