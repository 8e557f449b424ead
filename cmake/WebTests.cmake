# The unit suite built for the page's platform and run under node: every test that
# needs no process, no socket, no window and no thread (the page has none of them).
# GoogleTest is compiled with em++ from the sources Debian ships in /usr/src/googletest
# (package googletest, tools/setup.sh).
set(PL_GTEST_SRC /usr/src/googletest/googletest)
if(NOT EXISTS ${PL_GTEST_SRC}/src/gtest-all.cc)
  message(FATAL_ERROR "No GoogleTest sources in ${PL_GTEST_SRC} (apt-get install googletest)")
endif()
add_library(pl_gtest STATIC ${PL_GTEST_SRC}/src/gtest-all.cc)
target_include_directories(pl_gtest SYSTEM PUBLIC ${PL_GTEST_SRC}/include)
target_include_directories(pl_gtest PRIVATE ${PL_GTEST_SRC})
target_compile_definitions(pl_gtest PUBLIC GTEST_HAS_PTHREAD=0)
target_compile_options(pl_gtest PRIVATE -w)

# Whole files left out, by what they need.
set(PL_WEB_TEST_EXCLUDE
  # a window, or the desktop's composition root around it
  "tests/platform/sdl/" "tests/app/desktop/"
  # the JNI bridge inside a JVM
  "tests/host/jni/"
  # the game's executable run as a process (tests/support/DriverProcess.h, RunProcess.h)
  "tests/engine/driver/DriverBinary\\.test\\.cpp" "tests/game/ads/PromoDriver\\.test\\.cpp"
  "tests/game/board/BoardDriver\\.test\\.cpp" "tests/game/screens/[A-Za-z]*Driver\\.test\\.cpp"
  "tests/game/app/Startup\\.test\\.cpp"
  # a loopback HTTP server (sockets, a server thread); the page's client is the browser's fetch
  "tests/engine/net/" "tests/game/ads/HttpGetAdsData\\.test\\.cpp" "tests/game/ads/PromoScreens\\.test\\.cpp"
  "tests/game/SavedFiles\\.test\\.cpp"
  # the desktop's simulated host: a reward thread, pages opened with a process
  "tests/host/SimHost\\.test\\.cpp"
)
pl_sources(WEB_TEST_SRC tests)
foreach(pattern ${PL_WEB_TEST_EXCLUDE})
  list(FILTER WEB_TEST_SRC EXCLUDE REGEX "${CMAKE_SOURCE_DIR}/${pattern}")
endforeach()

add_executable(pairlink_tests_web ${WEB_TEST_SRC}
  # the asset font, checked on its own
  ${CMAKE_SOURCE_DIR}/tools/assetgen/Font.cpp ${CMAKE_SOURCE_DIR}/tools/assetgen/Canvas.cpp)
# platform_web: the engine's HTTP client in the page is the browser's fetch (never called here).
target_link_libraries(pairlink_tests_web PRIVATE host_desktop game platform_web platform_headless engine pl_gtest)
target_compile_definitions(pairlink_tests_web PRIVATE
  PAIRLINK_RES_ROOT="${PAIRLINK_RES_ROOT}/"
  PAIRLINK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# NODERAWFS: the tests read the generated assets and write their temp dirs on the real disk.
target_link_options(pairlink_tests_web PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
add_dependencies(pairlink_tests_web assets)

# Single tests inside files that otherwise run, by what they need.
set(PL_WEB_TEST_FILTER
  # a thread (the page's build has none)
  PlayerData.ClockThreadAndSavesShareCountersSafely
  RewardCallbackSlot.ReplacingWhileAHostThreadDeliversIsSafe
  ScriptHostTest.RewardArrivesFromAnotherThreadBeforeTheCommandReturns
  # a child process
  SaveFile.KilledWhileSavingLeavesAWholeFile
  # the system's limit on open descriptors, and a FIFO a reader would block on (node emulates neither)
  SaveFile.FailedSaveKeepsThePreviousFile
  SaveFile.UnreadableSaveFileIsLeftByteIdentical
  SaveFile.NonRegularFileInPlaceIsRefusedWithoutBlocking
)
list(JOIN PL_WEB_TEST_FILTER ":" _pl_web_filter)
# add_test runs it through CMAKE_CROSSCOMPILING_EMULATOR (node --no-experimental-fetch).
add_test(NAME unit_tests_web COMMAND pairlink_tests_web --gtest_filter=-${_pl_web_filter})
set_tests_properties(unit_tests_web PROPERTIES TIMEOUT 900)
