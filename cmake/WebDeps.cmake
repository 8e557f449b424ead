# Libraries of the page, compiled with emcc. Emscripten's own ports fetch from the
# network at build time; zlib and libspng come from Debian's source packages instead
# (SourceDecoder.cmake), and RapidJSON's headers are copied into a private folder:
# em++ pointed at /usr/include would pull in the desktop C library.
include(${CMAKE_SOURCE_DIR}/cmake/SourceDecoder.cmake)

# A system folder for the compiler, as /usr/include is on the desktop: its warnings are not ours.
set(PL_RAPIDJSON_DIR ${CMAKE_BINARY_DIR}/include-private)
find_path(_pl_rapidjson_sys rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${_pl_rapidjson_sys}/rapidjson DESTINATION ${PL_RAPIDJSON_DIR})
include_directories(SYSTEM ${PL_RAPIDJSON_DIR})
set(RAPIDJSON_INCLUDE_DIR "")
