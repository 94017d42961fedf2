# ecCodes (Debian libeccodes-dev) through pkg-config, as the target aero_eccodes.
# It reads its definitions and samples from the package's default place at run time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ECCODES REQUIRED IMPORTED_TARGET GLOBAL eccodes)
add_library(aero_eccodes INTERFACE)
target_link_libraries(aero_eccodes INTERFACE PkgConfig::ECCODES)
# Debian's eccodes.pc adds a run path to the system's own library folder,
# which installed programs must not carry (it is searched anyway).
get_target_property(_eccodes_link_options PkgConfig::ECCODES INTERFACE_LINK_OPTIONS)
if(_eccodes_link_options)
  list(FILTER _eccodes_link_options EXCLUDE REGEX "^-Wl,-rpath,")
  set_target_properties(PkgConfig::ECCODES PROPERTIES INTERFACE_LINK_OPTIONS "${_eccodes_link_options}")
endif()
