# cmake -DBUILD=<build dir> -DVERSION=<version> [-DOUT=<file>] -P deken.cmake
# Zips the ready library folder BUILD/vexa into a deken package:
# vexa[v<version>](Linux-<cpu>-32).dek, the folder at the archive's top.
if(NOT OUT)
  cmake_host_system_information(RESULT cpu QUERY OS_PLATFORM)
  if(cpu STREQUAL "x86_64")
    set(cpu amd64)
  elseif(cpu STREQUAL "aarch64")
    set(cpu arm64)
  endif()
  set(OUT "${BUILD}/vexa[v${VERSION}](Linux-${cpu}-32).dek")
endif()
file(REMOVE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}" --format=zip vexa
  WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "deken: could not write ${OUT}")
endif()
message(STATUS "deken: ${OUT}")
