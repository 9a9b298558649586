# cmake -DBUILD=<build dir> -DVERSION=<version> -DPLUGINS=<dir> -DNAMES=<dir>
#       [-DSANITIZED=1] [-DOUT=<file>] -P deken.cmake
# Zips the ready library folder BUILD/vexa, with the plug-ins of PLUGINS (the
# stripped ones) in place of the folder's own, into a deken package:
# vexa[v<version>](Linux-<cpu>-32).dek, the folder at the archive's top.
# Beside it go <package>.sha256, the digest alone (what the package manager
# compares), and <package>.txt, the objects list its search by object name
# reads: a line per class, its name, a tab and the one-line summary of its
# help patch. The names come from the library's registry, as the plug-in in
# NAMES (vexa_doc_names) prints it.
foreach(v BUILD VERSION PLUGINS NAMES)
  if(NOT ${v})
    message(FATAL_ERROR "deken: -D${v}=... is missing")
  endif()
endforeach()
if(NOT OUT)
  cmake_host_system_information(RESULT cpu QUERY OS_PLATFORM)
  if(cpu STREQUAL "x86_64")
    set(cpu amd64)
  elseif(cpu STREQUAL "aarch64")
    set(cpu arm64)
  endif()
  set(OUT "${BUILD}/vexa[v${VERSION}](Linux-${cpu}-32).dek")
endif()
file(REMOVE "${OUT}" "${OUT}.sha256" "${OUT}.txt")

# The objects list first: a package without one is not written.
set(env)
if(SANITIZED)
  execute_process(COMMAND gcc -print-file-name=libasan.so OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(env LD_PRELOAD=${asan} ASAN_OPTIONS=detect_leaks=0)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${env}
    timeout -k 5 120 pd -nogui -batch -nrt -noprefs -stderr -noaudio -nomidi
    -path "${NAMES}" -lib vexa_doc_names -send "pd quit"
  OUTPUT_VARIABLE names ERROR_VARIABLE names RESULT_VARIABLE rc)
string(REGEX MATCHALL "vexa-class [^\n]+" lines "${names}")
if(NOT lines)
  message(FATAL_ERROR "deken: the library named no classes (pd said: ${names})")
endif()
set(classes)
foreach(l ${lines})
  # vexa-class <name> <class name> <help name>
  string(REPLACE " " ";" f "${l}")
  list(GET f 2 cls)
  list(GET f 3 help)
  if(NOT DEFINED help_of_${cls})
    set(help_of_${cls} ${help})
    list(APPEND classes ${cls})
  endif()
endforeach()
list(SORT classes)
set(list "")
foreach(cls ${classes})
  set(file "${BUILD}/vexa/doc/flow_classes/${help_of_${cls}}-help.pd")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "deken: ${cls} has no help patch (${file})")
  endif()
  # "#X text X 13 - <summary>, f <width>;" as the patch file escapes it (read
  # as one string: a list of lines would take its semicolons apart)
  file(READ "${file}" text)
  string(REGEX MATCH "\n#X text [0-9]+ 13 - [^\n]*" header "${text}")
  if(NOT header)
    message(FATAL_ERROR "deken: the help patch of ${cls} has no summary in its header")
  endif()
  string(REGEX REPLACE "^\n#X text [0-9]+ 13 - " "" summary "${header}")
  string(REGEX REPLACE "(, f [0-9]+)?;$" "" summary "${summary}")
  string(REPLACE "\\," "," summary "${summary}")
  string(REPLACE "\\;" ";" summary "${summary}")
  string(REPLACE "\\$" "$" summary "${summary}")
  string(REPLACE " ," "," summary "${summary}")
  string(REPLACE " ;" ";" summary "${summary}")
  string(APPEND list "${cls}\t${summary}\n")
endforeach()

set(stage "${OUT}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${BUILD}/vexa" DESTINATION "${stage}" PATTERN "*.pd_linux" EXCLUDE PATTERN "*.debug" EXCLUDE)
file(GLOB plugins "${PLUGINS}/*.pd_linux")
if(NOT plugins)
  message(FATAL_ERROR "deken: no plug-ins in ${PLUGINS}")
endif()
file(COPY ${plugins} DESTINATION "${stage}/vexa")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}" --format=zip vexa
  WORKING_DIRECTORY "${stage}" RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "deken: could not write ${OUT}")
endif()
file(SHA256 "${OUT}" digest)
file(WRITE "${OUT}.sha256" "${digest}\n")
file(WRITE "${OUT}.txt" "${list}")
message(STATUS "deken: ${OUT} (with .sha256 and .txt)")
