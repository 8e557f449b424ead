# zlib and libspng compiled from Debian's source packages (tools/debsrc.sh, once per
# build tree) with this build's own flags, as pl_zlib and pl_spng: the page (emcc),
# and the fuzz preset, whose instrumentation must reach into the decoder itself.
set(PL_DEBSRC ${CMAKE_BINARY_DIR}/debsrc)
if(NOT EXISTS ${PL_DEBSRC}/zlib/.debsrc-version OR NOT EXISTS ${PL_DEBSRC}/libspng/.debsrc-version)
  message(STATUS "Fetching the sources of zlib and libspng (tools/debsrc.sh)")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/debsrc.sh ${PL_DEBSRC} zlib libspng
                  RESULT_VARIABLE _pl_rc OUTPUT_QUIET)
  if(NOT _pl_rc EQUAL 0)
    message(FATAL_ERROR "tools/debsrc.sh could not fetch zlib and libspng")
  endif()
endif()

set(PL_ZLIB_DIR ${PL_DEBSRC}/zlib)
add_library(pl_zlib STATIC
  ${PL_ZLIB_DIR}/adler32.c ${PL_ZLIB_DIR}/compress.c ${PL_ZLIB_DIR}/crc32.c ${PL_ZLIB_DIR}/deflate.c
  ${PL_ZLIB_DIR}/inffast.c ${PL_ZLIB_DIR}/inflate.c ${PL_ZLIB_DIR}/inftrees.c ${PL_ZLIB_DIR}/trees.c
  ${PL_ZLIB_DIR}/uncompr.c ${PL_ZLIB_DIR}/zutil.c)
target_include_directories(pl_zlib SYSTEM PUBLIC ${PL_ZLIB_DIR})
target_compile_options(pl_zlib PRIVATE -O2 -w)

set(PL_SPNG_DIR ${PL_DEBSRC}/libspng/spng)
add_library(pl_spng STATIC ${PL_SPNG_DIR}/spng.c)
target_include_directories(pl_spng SYSTEM PUBLIC ${PL_SPNG_DIR})
target_compile_definitions(pl_spng PUBLIC SPNG_STATIC)
target_compile_options(pl_spng PRIVATE -O2 -w)
target_link_libraries(pl_spng PUBLIC pl_zlib)
