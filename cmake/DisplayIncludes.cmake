# The station's windows draw what the runtime publishes and send commands:
# no window source (tests aside) may include the acquisition's state, its
# filters, its loop or raw file, or the serial lines beneath the link.
#   cmake -DDISPLAY_DIR=<station/display> -P DisplayIncludes.cmake
if(NOT DISPLAY_DIR)
  message(FATAL_ERROR "DISPLAY_DIR not given")
endif()
set(_forbidden
    "telemetry/measurement_state.h"
    "telemetry/trend_filter.h"
    "telemetry/acquisition_loop.h"
    "telemetry/acquisition_steps.h"
    "telemetry/raw_data_file.h"
    "telemetry/serial_port.h"
    "telemetry/line_transport.h"
    "platform/durable_file.h")
file(GLOB_RECURSE _sources "${DISPLAY_DIR}/*.h" "${DISPLAY_DIR}/*.cpp")
set(_found "")
foreach(f ${_sources})
  file(RELATIVE_PATH rel "${DISPLAY_DIR}" "${f}")
  if(rel MATCHES "(^|/)tests/")
    continue()
  endif()
  file(STRINGS "${f}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${_includes})
    foreach(header ${_forbidden})
      string(FIND "${line}" "\"${header}\"" _at)
      if(_at GREATER -1)
        string(APPEND _found "\n  ${rel}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "window sources include what only the runtime may use:${_found}")
endif()
message(STATUS "${DISPLAY_DIR}: no forbidden includes")
