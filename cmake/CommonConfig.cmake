# One place for the language level, warnings and Qt's strict macros; every target links it.
add_library(pellory_common INTERFACE)
target_compile_features(pellory_common INTERFACE cxx_std_20)
target_compile_options(pellory_common INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  # GCC 12 reports std::optional members as "maybe uninitialized" where they cannot be.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
target_compile_definitions(pellory_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_KEYWORDS)
if(PELLORY_WERROR)
  target_compile_options(pellory_common INTERFACE -Werror)
endif()
if(PELLORY_SANITIZE)
  target_compile_options(pellory_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pellory_common INTERFACE -fsanitize=address,undefined)
endif()
if(PELLORY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): configure with CXX=clang++-14")
  endif()
  # Coverage for libFuzzer in every layer; the fuzzer's own main is linked into the targets only.
  target_compile_options(pellory_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  target_link_options(pellory_common INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(pellory_common INTERFACE ${CMAKE_SOURCE_DIR}/src)
