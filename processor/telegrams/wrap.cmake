# The 59-character line breaking of the edit step, shared by the batch mode and the window.
add_library(aero_telegrams_wrap STATIC src/wrap.cpp)
target_include_directories(aero_telegrams_wrap PUBLIC include)
target_link_libraries(aero_telegrams_wrap PRIVATE aero_platform aero_warnings)

aero_add_test(NAME telegrams_wrap_tests SOURCES tests/wrap_test.cpp LIBS aero_telegrams_wrap LABELS unit)
