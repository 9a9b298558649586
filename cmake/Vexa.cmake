# Build helpers shared by the plug-ins, tests and benchmarks.

# g_canvas.h and m_imp.h live only in the pd/ folder; m_pd.h is in both.
find_path(PD_INCLUDE_DIR g_canvas.h PATH_SUFFIXES pd REQUIRED)

set(VEXA_OUT ${CMAKE_BINARY_DIR}/vexa)
set(VEXA_INSTALL_DIR lib/pd/extra/vexa CACHE STRING "Install folder of the library, relative to the prefix")

if(VEXA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# The fuzz build: everything instrumented for coverage and checked by the
# sanitizers; the fuzz targets link libFuzzer's driver.
if(VEXA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VEXA_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(vexa_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# A Pd plug-in: NAME.pd_linux inside the library folder. Host symbols stay
# unresolved at link time; pd exports them.
function(vexa_plugin name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".pd_linux"
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_OUT})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${PD_INCLUDE_DIR})
  target_compile_definitions(${name} PRIVATE PD_LONGINTTYPE=long)
  vexa_warnings(${name})
endfunction()

# The whole library inside the plug-in TARGET: every class and unit, whether
# or not the plug-in's own code refers to it.
function(vexa_link_library target)
  set(archives)
  foreach(lib ${VEXA_LIBRARIES})
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive
    ${VEXA_LIBRARIES} ${VEXA_LINK_LIBS})
endfunction()

# The plug-in TARGET exports the entry points named after it and nothing
# else, not even what static archives linked into it would export.
function(vexa_exports target)
  string(REPLACE ";" "; " names "${ARGN}")
  set(script ${CMAKE_BINARY_DIR}/exports/${target}.map)
  file(WRITE ${script} "{\n  global: ${names};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script} -Wl,--exclude-libs,ALL)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# Libraries the plug-in calls; each subsystem appends what it needs.
set(VEXA_LINK_LIBS m)

# The libraries of the file formats, the display window, OpenGL and the FFT.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEXA_DEPS REQUIRED IMPORTED_TARGET sdl libpng zlib fftw3f gl glu glew)
find_package(JPEG REQUIRED)
list(APPEND VEXA_LINK_LIBS PkgConfig::VEXA_DEPS JPEG::JPEG)
