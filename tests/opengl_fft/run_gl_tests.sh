#!/usr/bin/env bash
# run_gl_tests.sh BUILD_DIR PLUGIN_DIR SANITIZED [gtest filter]
# The host-test runner with vexa_gltest, which makes an OpenGL context
# current before its tests run: Mesa's software rasteriser, no window.
export EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe VEXA_TEST_LIB=vexa_gltest
exec bash "$(dirname "$0")/../host/run_host_tests.sh" "$@"
