# A cross build cannot use the host's GoogleTest libraries: build Debian's GoogleTest sources
# (libgtest-dev's /usr/src/googletest) for the target. It defines GTest::gtest, GTest::gmock and
# GTest::gtest_main as find_package(GTest) does.
set(CHAT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${CHAT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
