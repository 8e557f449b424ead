# Libraries of the page, compiled with emcc. Emscripten's own ports fetch from the
# network at build time; these come from Debian's source packages instead
# (tools/debsrc.sh, once per build tree), and RapidJSON's headers are copied into a
# private folder: em++ pointed at /usr/include would pull in the desktop C library.
set(PL_WEB_SRC ${CMAKE_BINARY_DIR}/debsrc)
if(NOT EXISTS ${PL_WEB_SRC}/zlib/.debsrc-version OR NOT EXISTS ${PL_WEB_SRC}/libspng/.debsrc-version)
  message(STATUS "Fetching the sources of zlib and libspng (tools/debsrc.sh)")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/debsrc.sh ${PL_WEB_SRC} zlib libspng
                  RESULT_VARIABLE _pl_rc OUTPUT_QUIET)
  if(NOT _pl_rc EQUAL 0)
    message(FATAL_ERROR "tools/debsrc.sh could not fetch zlib and libspng")
  endif()
endif()

set(PL_ZLIB_DIR ${PL_WEB_SRC}/zlib)
add_library(pl_zlib STATIC
  ${PL_ZLIB_DIR}/adler32.c ${PL_ZLIB_DIR}/compress.c ${PL_ZLIB_DIR}/crc32.c ${PL_ZLIB_DIR}/deflate.c
  ${PL_ZLIB_DIR}/inffast.c ${PL_ZLIB_DIR}/inflate.c ${PL_ZLIB_DIR}/inftrees.c ${PL_ZLIB_DIR}/trees.c
  ${PL_ZLIB_DIR}/uncompr.c ${PL_ZLIB_DIR}/zutil.c)
target_include_directories(pl_zlib SYSTEM PUBLIC ${PL_ZLIB_DIR})
target_compile_options(pl_zlib PRIVATE -O2 -w)

set(PL_SPNG_DIR ${PL_WEB_SRC}/libspng/spng)
add_library(pl_spng STATIC ${PL_SPNG_DIR}/spng.c)
target_include_directories(pl_spng SYSTEM PUBLIC ${PL_SPNG_DIR})
target_compile_definitions(pl_spng PUBLIC SPNG_STATIC)
target_compile_options(pl_spng PRIVATE -O2 -w)
target_link_libraries(pl_spng PUBLIC pl_zlib)

# A system folder for the compiler, as /usr/include is on the desktop: its warnings are not ours.
set(PL_RAPIDJSON_DIR ${CMAKE_BINARY_DIR}/include-private)
find_path(_pl_rapidjson_sys rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${_pl_rapidjson_sys}/rapidjson DESTINATION ${PL_RAPIDJSON_DIR})
include_directories(SYSTEM ${PL_RAPIDJSON_DIR})
set(RAPIDJSON_INCLUDE_DIR "")
