# Checked builds (scripts/sanitize.sh): every target of the tree built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets of
# tests/fuzz/ with libFuzzer. Both need clang; the ordinary build uses
# neither.

option(TESSALY_SANITIZE "Build everything with -fsanitize=address,undefined" OFF)
option(TESSALY_FUZZ "Build the libFuzzer targets of tests/fuzz (clang, with TESSALY_SANITIZE)" OFF)
# "address,undefined", or "undefined" alone for the build that runs the
# tests whose process loads PHP's embed library: that library opens its
# extensions with RTLD_DEEPBIND, which AddressSanitizer's run-time refuses.
set(TESSALY_SANITIZERS "address,undefined" CACHE STRING
  "The sanitizers of the checked build (TESSALY_SANITIZE)")

if(TESSALY_SANITIZE)
  set(_sanitize -fsanitize=${TESSALY_SANITIZERS} -fno-omit-frame-pointer)
  if(TESSALY_SANITIZERS MATCHES "address")
    list(APPEND _sanitize -fno-sanitize-recover=address)
  endif()
  add_compile_options(${_sanitize})
  add_link_options(${_sanitize})
endif()

if(TESSALY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSALY_FUZZ needs clang (libFuzzer)")
  endif()
  # The readers in the libraries carry the coverage counters the fuzzer
  # steers by; only the fuzz programs link the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
