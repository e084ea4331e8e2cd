# Finds libfuse 3 (Debian's libfuse3-dev) through pkg-config, as its own files describe it, and gives the
# imported target PkgConfig::Fuse3. A package of its own, so that find_package and its switches
# (CMAKE_DISABLE_FIND_PACKAGE_Fuse3) apply to it as to every other library the build looks for.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(Fuse3 QUIET IMPORTED_TARGET fuse3)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Fuse3 REQUIRED_VARS Fuse3_LIBRARIES VERSION_VAR Fuse3_VERSION)
