# Settings of the Windows build (included by the top CMakeLists when WIN32).

# The Windows 10 interfaces, in their UTF-16 forms; no min/max macros in the way of std::min.
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# Every executable self-contained: no MinGW runtime DLL beside it; a Release build's stripped.
add_link_options(-static $<$<CONFIG:Release>:-s>)

# The cross-built tests and benchmarks run under Wine (cmake/wine-run.sh): in prefixes copied
# from one that is made once, the template; the unit tests share one, each test under Wine on a
# display has one of its own.
find_program(ORVEL_WINE wine REQUIRED)
find_program(ORVEL_WINESERVER wineserver REQUIRED)
set(ORVEL_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)
set(ORVEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(ORVEL_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
