# Build time: precompiled headers for the test programs and lighter
# optimisation for code that only tests run.
#
# Most test sources are small; parsing GoogleTest and the standard headers is
# much of their compile time. The headers are parsed once per build instead of
# once per test source. Qt's headers stay out: force-included into a source
# that does not include them, their keyword macros (emit, signals, slots)
# would change what the source means.
#
# ccache cannot reuse an object built against a precompiled header unless its
# sloppiness is relaxed, so a build through ccache should not use them; they
# are opt-in (-DAERO_PCH=ON) until every test target has been built with
# them; the saving is modest (about a fifth on small test sources).
option(AERO_PCH "Precompiled headers for the tests" OFF)

# What nearly every test source includes.
set(AERO_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <chrono> <cmath> <cstdio> <cstdlib> <filesystem> <fstream>
                          <functional> <map> <memory> <optional> <sstream> <string> <thread> <vector>)

# Test sources are built at -O1 in the optimised builds: they drive the
# libraries, which keep the build's own optimisation, and -O2 on their many
# small functions costs a third more compile time for no test that runs faster.
# Their debug information is line tables (-g1): a failing test's backtrace
# still names files, lines and functions, at a quarter less compile time.
set(_aero_test_opt $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)

# A precompiled header is used only with the flags it was built with, so a
# donor target with the test programs' flags builds it once: one for tests
# without Qt and one for tests that link Qt. The second takes only Qt Core's
# flags (-fPIC and its definitions, none of its headers): a test may add more
# Qt modules' definitions, but may lack none of the donor's.
function(_aero_test_pch_donor name with_qt)
  if(TARGET ${name})
    return()
  endif()
  set(_src ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Built only to give the test programs their precompiled headers.\n")
  endif()
  add_library(${name} OBJECT ${_src})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock aero_warnings)
  target_compile_definitions(${name} PRIVATE AERO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" AERO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_compile_options(${name} PRIVATE ${_aero_test_opt})
  if(with_qt)
    target_link_libraries(${name} PRIVATE Qt6::Core)
  endif()
  target_precompile_headers(${name} PRIVATE ${AERO_TEST_PCH_HEADERS})
endfunction()

# Whether anything among libs, or what they link in turn, is a Qt library.
function(_aero_links_qt out)
  set(_queue ${ARGN})
  set(_seen "")
  set(${out} FALSE PARENT_SCOPE)
  while(_queue)
    list(POP_FRONT _queue _lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
    if(_lib MATCHES "^Qt6?::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${_lib} OR _lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    get_target_property(_deps ${_lib} INTERFACE_LINK_LIBRARIES)
    if(_deps)
      list(APPEND _queue ${_deps})
    endif()
  endwhile()
endfunction()

# aero_test_build_speed(target LIBS...): called by aero_add_test.
function(aero_test_build_speed target)
  target_compile_options(${target} PRIVATE ${_aero_test_opt})
  if(NOT AERO_PCH)
    return()
  endif()
  _aero_links_qt(_qt ${ARGN})
  if(_qt)
    _aero_test_pch_donor(aero_gui_test_pch TRUE)
    target_precompile_headers(${target} REUSE_FROM aero_gui_test_pch)
  else()
    _aero_test_pch_donor(aero_test_pch FALSE)
    target_precompile_headers(${target} REUSE_FROM aero_test_pch)
  endif()
endfunction()
