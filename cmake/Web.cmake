# The page: its backends (platform/web), its host (host/web, and the script host
# for the in-page driver), its composition root (app/web) and the site that any
# static server can serve: build/web/site/ with our index.html, pairlink.js,
# pairlink.wasm and pairlink.data (the packed assets).
pl_sources(HEADLESS_SRC platform/headless)
add_library(platform_headless STATIC ${HEADLESS_SRC})
target_link_libraries(platform_headless PUBLIC engine)

pl_sources(WEB_PLATFORM_SRC platform/web)
add_library(platform_web STATIC ${WEB_PLATFORM_SRC})
target_link_libraries(platform_web PUBLIC engine)

pl_sources(WEB_HOST_SRC host/web host/script)
add_library(host_web STATIC ${WEB_HOST_SRC})
target_link_libraries(host_web PUBLIC game)

set(PL_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(pairlink ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
target_link_libraries(pairlink PRIVATE host_web game platform_web platform_headless engine)
set_target_properties(pairlink PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PL_SITE} SUFFIX ".js")
add_dependencies(pairlink assets)
# No -sUSE_*: Emscripten's ports would be fetched from the network.
target_link_options(pairlink PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -lhtml5.js
  --preload-file ${CMAKE_BINARY_DIR}/res@/res
  --exclude-file ${CMAKE_BINARY_DIR}/res/.stamp)
set_property(TARGET pairlink APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/res/.stamp)
# The page is copied after the link: a change to it alone must link again too.
set_property(TARGET pairlink APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/index.html)
# The privacy and terms pages the game ships are served by the site too (pages/):
# the page cannot open the file addresses the desktop opens for them.
add_custom_command(TARGET pairlink POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/app/web/index.html ${PL_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/res/pages ${PL_SITE}/pages
  COMMENT "The site: build/web/site")

# The browser test: the site in headless Chromium through real input events, and
# the in-page driver against the desktop driver (./test builds it first for this).
set(PAIRLINK_DESKTOP_DRIVER "${CMAKE_SOURCE_DIR}/build/debug/pairlink" CACHE FILEPATH
    "Desktop pairlink whose driver replies the page's must equal")
add_test(NAME web_browser COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/platform/web/browser_test.py ${PL_SITE}
                                  ${PAIRLINK_DESKTOP_DRIVER})
set_tests_properties(web_browser PROPERTIES TIMEOUT 900 ENVIRONMENT "TZ=UTC")
