# Cross-compiles the 32-bit Windows program on Linux with Debian's MinGW-w64 for i686
# (g++-mingw-w64-i686-posix); its tests run under 32-bit Wine (wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
