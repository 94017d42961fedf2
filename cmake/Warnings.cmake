# Every target of ours links this; third-party code (moc output aside) does not.
add_library(aero_warnings INTERFACE)
target_compile_options(aero_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
