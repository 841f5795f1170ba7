# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for
# std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVEL_MINGW}-windres)
set(CMAKE_AR ${ORVEL_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORVEL_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Windows keeps the stack 16-byte aligned only, so a 32- or 64-byte vector spilled with an
# aligned move faults in AVX2 and AVX-512 code. Debian's mingw-w64 GCC already emits unaligned
# moves for these; the assembler turns any aligned one that remains (from other compilers or
# written by hand) into its unaligned form, which is as fast on aligned data. The vector_moves
# test checks the executables.
set(ORVEL_WIN_UNALIGNED_MOVES ON CACHE BOOL "Assemble aligned vector moves as unaligned ones")
if(ORVEL_WIN_UNALIGNED_MOVES)
  set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
  set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
endif()
# Self-contained executables: the C and C++ runtimes and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries built for Windows (scripts/build-windows.sh) live under ORVEL_WIN_DEPS.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVEL_MINGW})
if(ORVEL_WIN_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${ORVEL_WIN_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${ORVEL_WIN_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
