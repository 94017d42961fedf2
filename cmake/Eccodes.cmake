# ecCodes (Debian libeccodes-dev) through pkg-config, as the target aero_eccodes.
# It reads its definitions and samples from the package's default place at run time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ECCODES REQUIRED IMPORTED_TARGET GLOBAL eccodes)
add_library(aero_eccodes INTERFACE)
target_link_libraries(aero_eccodes INTERFACE PkgConfig::ECCODES)
